/*
 * Keeps a queue of alerts and shows the front one in a single overlay that is built on first need
 * and then reused. Showing adds at the back, answering or dismissing removes, and Present brings
 * the overlay in line with whatever is at the front now. Answers are not delivered from the tap
 * itself: they pass through queue_, which the frame hook drains, so the game's handler can show or
 * dismiss alerts without running inside the button's callback.
 */
#include "engine/sdk/NativeAlert.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/OverlayKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {
namespace {

constexpr int kAlertOrder = 7000;  // platform alerts cover adverts and every other SDK screen

// The text width is the panel width less the padding on both sides: 560 - 2 * 40 = 480. Change
// them together.
constexpr float kPanelWidth = 560, kTextWidth = 480, kPad = 40, kButtonHeight = 72;
const Color kAccent{0.0f, 0.47f, 0.42f, 1};

}  // namespace

// Scene objects are held by handle, not by pointer, so that Present can notice when they are gone.
struct NativeAlert::Ui {
    std::shared_ptr<OverlayArt> art;
    Handle<SceneObject> panel, title, message, submit, cancel;
    Handle<Text> titleText, messageText, submitText, cancelText;
};

NativeAlert::NativeAlert(Engine& engine) : link_(engine), ui_(std::make_unique<Ui>()) {
    link_.OnFrame([this](float) { queue_.Drain(); });
    link_.OnQuit([this] { Teardown(); });
}

NativeAlert::~NativeAlert() {
    // Once the engine is shutting down the world may no longer exist, so its objects must not be
    // touched from here; the quit hook does the teardown in that case.
    if (link_.engineAlive()) Teardown();
}

// Drops answers that were posted but not yet delivered. ui_ is replaced by an empty set instead of
// being reset, because Build and Present dereference it without a null check.
void NativeAlert::Teardown() {
    queue_.Clear();
    if (auto* r = root_.get()) link_.engine().world().DestroyNow(r);
    root_.reset();
    ui_ = std::make_unique<Ui>();
}

int NativeAlert::ShowSubmitDialog(const std::string& message) { return Push(false, "", message); }
int NativeAlert::ShowSubmitTitleDialog(const std::string& title, const std::string& message) {
    return Push(false, title, message);
}
int NativeAlert::ShowSelectDialog(const std::string& message) { return Push(true, "", message); }
int NativeAlert::ShowSelectTitleDialog(const std::string& title, const std::string& message) {
    return Push(true, title, message);
}

void NativeAlert::SetLabel(const std::string& decide, const std::string& cancel, const std::string& close) {
    decide_ = decide;
    cancel_ = cancel;
    close_ = close;
    // Relabels an alert that is already open; without it the new captions would wait for the next
    // alert.
    if (!alerts_.empty()) Present();
}

void NativeAlert::SetMessageTarget(Message onSubmit, Message onCancel) {
    onSubmit_ = std::move(onSubmit);
    onCancel_ = std::move(onCancel);
}

// Ids start at 1, so 0 can stand for no alert.
int NativeAlert::shownId() const { return alerts_.empty() ? 0 : alerts_.front().id; }

int NativeAlert::Push(bool select, const std::string& title, const std::string& message) {
    // Ids only grow, so an id is never reused while an older alert could still be answered.
    int id = nextId_++;
    alerts_.push_back({id, select, title, message});
    Log::Info("native alert " + std::to_string(id) + ": " + (title.empty() ? "" : title + " / ") + message);
    // Only an alert that finds the queue empty is shown at once. With alert 1 open, alert 2 just
    // waits, and Present runs for it when 1 is removed.
    if (alerts_.size() == 1) Present();
    return id;
}

// An unknown id is ignored. Removing a waiting alert leaves the screen alone, while removing the
// front one brings up the next. An answer already posted for this id still arrives.
void NativeAlert::DissmissDialog(int id) {
    auto it = std::find_if(alerts_.begin(), alerts_.end(), [id](const Alert& a) { return a.id == id; });
    if (it == alerts_.end()) return;
    // Must be worked out before the erase, which invalidates the iterator.
    bool wasShown = it == alerts_.begin();
    alerts_.erase(it);
    if (wasShown) Present();
}

void NativeAlert::Submit() { Answer(true); }
void NativeAlert::Cancel() { Answer(false); }

void NativeAlert::Answer(bool submit) {
    if (alerts_.empty()) return;
    // A copy, because the alert is popped before its id is used for the log and the message.
    Alert a = alerts_.front();
    if (!submit && !a.select) return;  // a submit alert has no cancel button
    alerts_.pop_front();
    Present();
    std::string idText = std::to_string(a.id);
    Log::Info("native alert " + idText + ": " + (submit ? "submit" : "cancel"));
    // The id text is captured by value, but the target is looked up on delivery, so a
    // SetMessageTarget call made in between decides who gets the answer.
    queue_.Post([this, idText, submit] {
        const Message& target = submit ? onSubmit_ : onCancel_;
        if (target)
            target(idText);
        else
            Log::Warning("native alert " + idText + ": nobody receives the answer");
    });
}

void NativeAlert::Build() {
    // Does nothing while the overlay exists. During shutdown it leaves root_ empty, which Present
    // checks for.
    if (root_.get() || !link_.engineAlive()) return;
    ui_->art = OverlayArt::Make();
    auto& art = *ui_->art;
    auto root = ui::Root(link_.engine().world(), "NativeAlert", kAlertOrder);
    ui::AddImage(root.get(), nullptr, {0, 0, 0, 0.5f});  // dims the game and takes its taps
    auto* panel = ui::Child(root.get(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, 300});
    ui::AddImage(panel, art.roundSmall, Color::White(), true);
    auto* title = ui::Child(panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -kPad}, {kTextWidth, 44}, {0.5f, 1});
    auto* titleText = ui::AddText(title, "", 32, {0.13f, 0.13f, 0.13f, 1}, TextAnchor::UpperLeft, true);
    auto* message = ui::Child(panel, "Message", {0.5f, 1}, {0.5f, 1}, {0, -kPad}, {kTextWidth, 40}, {0.5f, 1});
    auto* messageText = ui::AddText(message, "", 26, {0.36f, 0.36f, 0.36f, 1}, TextAnchor::UpperLeft);
    messageText->lineSpacing = 1.15f;
    // Places a button by its distance from the panel's right edge and hands its caption back
    // through label. Submit covers 24 to 174 from the right and Cancel 184 to 334, which leaves 10
    // between them.
    auto button = [&](const std::string& name, float right, std::function<void()> fn, Text*& label) {
        auto* b = ui::Child(panel, name, {1, 0}, {1, 0}, {-right, 16}, {150, kButtonHeight}, {1, 0});
        ui::AddImage(b, art.roundSmall, {0, 0, 0, 0.0f}, true);
        auto* btn = ui::AddButton(b, std::move(fn));
        btn->pressedColor = {0.85f, 0.85f, 0.85f, 1};
        label = ui::AddText(ui::Stretch(b, "Label"), "", 28, kAccent, TextAnchor::MiddleCenter, true);
        return b;
    };
    Text *submitText = nullptr, *cancelText = nullptr;
    auto* submit = button(
        "Submit", 24, [this] { Submit(); }, submitText);
    auto* cancel = button(
        "Cancel", 184, [this] { Cancel(); }, cancelText);
    root_ = root->handle();
    ui_->panel = panel->handle();
    ui_->title = title->handle();
    ui_->message = message->handle();
    ui_->submit = submit->handle();
    ui_->cancel = cancel->handle();
    ui_->titleText = titleText->handleAs<Text>();
    ui_->messageText = messageText->handleAs<Text>();
    ui_->submitText = submitText->handleAs<Text>();
    ui_->cancelText = cancelText->handleAs<Text>();
}

void NativeAlert::Present() {
    if (alerts_.empty()) {
        // The overlay is hidden, not destroyed, so the next alert can reuse it.
        if (auto* r = root_.get()) r->SetActive(false);
        return;
    }
    Build();
    auto* root = root_.get();
    if (!root || !ui_->panel.get() || !ui_->titleText.get() || !ui_->messageText.get()) return;
    const Alert& a = alerts_.front();
    ui_->titleText->text = a.title;
    ui_->messageText->text = a.message;
    // The same button serves both kinds: it carries the decide label on a select alert and the
    // close label on a submit alert.
    ui_->submitText->text = a.select ? decide_ : close_;
    ui_->cancelText->text = cancel_;
    ui_->cancel->SetActive(a.select);
    // The panel grows with its texts: padding, title, message, the row of buttons.
    float titleH = a.title.empty() ? 0 : std::max(44.0f, ui::TextHeight(a.title, 32, kTextWidth, true));
    // Font sizes and width must match the texts made in Build, and 1.15 repeats the line spacing
    // set there; otherwise the measured height would not fit the drawn text.
    float messageH = std::max(36.0f, ui::TextHeight(a.message, 26, kTextWidth) * 1.15f);
    float gap = a.title.empty() ? 0 : 20;
    ui_->title->SetActive(!a.title.empty());
    ui_->title->rect().sizeDelta = {kTextWidth, titleH};
    // Measured down from the panel's top: -(40 + 44 + 20) = -104 below a one-line title, -40
    // without one.
    ui_->message->rect().anchoredPosition = {0, -(kPad + titleH + gap)};
    ui_->message->rect().sizeDelta = {kTextWidth, messageH};
    // With a title of 44 and a message of 36 this is 40 + 44 + 20 + 36 + 36 + 72 + 16 = 264. The
    // last 16 is the buttons' offset from the bottom in Build. A sum of 269.3 becomes 270, and
    // 1000 is the upper limit.
    float height = kPad + titleH + gap + messageH + 36 + kButtonHeight + 16;
    // Whole, even heights keep the centred panel's edges and slices on pixel rows (no seams).
    height = 2 * std::ceil(std::min(height, 1000.0f) / 2);
    ui_->panel->rect().sizeDelta = {kPanelWidth, height};
    root->SetActive(true);
}

}  // namespace engine::sdk
