/*
 * Keeps a list of pending notifications in memory, mirrored in a JSON file, and shows the due ones
 * in a banner. Schedule, Clear and Update load the file first, and a change to the list writes the
 * whole of it back. Update moves due entries from the pending list to a queue of texts, then feeds
 * the banner from that queue one text at a time. The banner object is built at the first showing
 * and reused afterwards.
 */
#include "framework/platform/LocalNotificationCenter.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Client::Framework {
namespace {
constexpr int kBannerOrder = 6500;  // above the game and its dialogs, below platform alerts
// Bounds both ways into the list: Load stops reading here and Schedule drops an entry to make
// room.
constexpr size_t kMaxScheduled = 64;

int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::Now().time_since_epoch()).count();
}
}  // namespace

std::filesystem::path LocalNotificationCenter::File() const {
    auto* e = engine();
    std::filesystem::path dir = e && !e->dataDir().empty() ? e->dataDir() : std::filesystem::path(".");
    return dir / "Notifications.json";
}

void LocalNotificationCenter::Load() {
    if (loaded_) return;
    // Set before the read, so a missing or damaged file is tried once and the list then simply
    // starts empty.
    loaded_ = true;
    const auto read = engine::FileRead::Read(File());
    if (read.status == engine::FileRead::Status::Missing) return;
    // Parsing runs without exceptions: bad JSON gives a discarded value and an unreadable file a
    // null one, and both fail the array test below.
    auto j = read.ok() ? nlohmann::json::parse(read.bytes, nullptr, false) : nlohmann::json();
    if (!j.is_array()) {
        engine::Log::Warning("LocalNotificationCenter: " + File().string() +
                             " is damaged; no notifications are pending");
        return;
    }
    for (auto& n : j) {
        // A malformed entry is skipped on its own, and the good ones around it are still loaded.
        if (!n.is_object() || !n.contains("comment") || !n["comment"].is_string() || !n.contains("time") ||
            !n["time"].is_number_integer())
            continue;
        scheduled_.push_back({n["comment"].get<std::string>(), n["time"].get<int64_t>()});
        if (scheduled_.size() >= kMaxScheduled) break;
    }
}

void LocalNotificationCenter::Save() {
    nlohmann::json j = nlohmann::json::array();
    for (auto& n : scheduled_) j.push_back({{"comment", n.comment}, {"time", n.unixSeconds}});
    auto file = File();
    auto tmp = file;
    tmp += ".tmp";
    {
        // The text goes to a temporary file that then replaces the real one, so a write that
        // breaks off leaves the previous list in place. The inner scope closes the stream before
        // the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump();
        if (!out) {
            engine::Log::Warning("LocalNotificationCenter: cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) engine::Log::Warning("LocalNotificationCenter: cannot write " + file.string() + ": " + ec.message());
}

void LocalNotificationCenter::Schedule(const std::string& comment, TimePoint when) {
    Load();
    // At 64 entries the front one makes room. That is the one added earliest, not the one due
    // soonest.
    if (scheduled_.size() >= kMaxScheduled) scheduled_.erase(scheduled_.begin());
    int64_t at = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    scheduled_.push_back({comment, at});
    engine::Log::Info("local notification set for " + std::to_string(at - unixNow()) + " s from now: " + comment);
    Save();
}

void LocalNotificationCenter::Clear() {
    Load();
    // Texts that Update has already moved to showing_ are not part of this list and still get
    // their banner.
    scheduled_.clear();
    Save();
}

void LocalNotificationCenter::Update() {
    Load();
    int64_t now = unixNow();
    bool changed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        // An entry is due in the very second it names, and one whose time passed long ago counts
        // as well. erase returns the following element, so the iterator is not advanced a second
        // time.
        if (it->unixSeconds <= now) {
            showing_.push_back(it->comment);
            it = scheduled_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // Saved before the banner appears, so a restart does not announce the same entry again.
    if (changed) Save();
    if (auto* b = banner_.get(); b && b->activeSelf()) {
        bannerTime_ += engine::Time::unscaledDeltaTime();
        // Slides in over the first 0.25 s and out over the last.
        float t = bannerTime_;
        // Both ramps run from 0 to 1 and the smaller one decides. At t = 0.125 in is 0.5, so y is
        // 70; from 0.25 to 2.75 y is 0; at 2.9 out is 0.4, so y is 84.
        float in = std::min(1.0f, t / 0.25f), out = std::min(1.0f, std::max(0.0f, (kBannerSeconds - t) / 0.25f));
        b->rect().anchoredPosition.y = (1 - std::min(in, out)) * 140;
        if (t >= kBannerSeconds) b->SetActive(false);
        // While a banner is up the queue waits; its next text is taken in a later Update, once the
        // banner is inactive.
        return;
    }
    if (!showing_.empty()) {
        ShowBanner(showing_.front());
        showing_.pop_front();
    }
}

void LocalNotificationCenter::ShowBanner(const std::string& comment) {
    engine::Log::Info("local notification: " + comment);
    auto* b = banner_.get();
    if (!b) {
        auto root = engine::SceneObject::New("NotificationBanner");
        root->DontDestroyOnLoad();
        root->sortingOrder = kBannerOrder;
        // The anchors stretch the panel along the top edge, 32 units narrower than the screen. Its
        // height of 112 is less than the offset of 140, so at that offset it lies wholly beyond
        // the edge.
        root->rect().anchorMin = {0, 1};
        root->rect().anchorMax = {1, 1};
        root->rect().pivot = {0.5f, 1};
        root->rect().sizeDelta = {-32, 112};
        auto* bg = root->AddComponent<engine::Image>();
        bg->sprite = engine::Resources::LoadSprite("Sprites/UI/uiSheet#panel");
        bg->type = engine::Image::Type::Sliced;
        // The banner takes no part in hit tests, so touches reach what lies beneath it.
        bg->raycastTarget = false;
        auto icon = engine::SceneObject::NewDetached("Icon");
        icon->rect().anchorMin = icon->rect().anchorMax = {0, 0.5f};
        icon->rect().pivot = {0, 0.5f};
        icon->rect().anchoredPosition = {18, 0};
        icon->rect().sizeDelta = {72, 72};
        auto* iconImg = icon->AddComponent<engine::Image>();
        iconImg->sprite = engine::Resources::LoadSprite("Sprites/UI/appIcon");
        iconImg->raycastTarget = false;
        icon->SetParent(root.get());
        auto makeLabel = [&](const char* name, float y, int size, bool bold, engine::Color c) {
            auto o = engine::SceneObject::NewDetached(name);
            o->rect().anchorMin = {0, 0.5f};
            o->rect().anchorMax = {1, 0.5f};
            o->rect().anchoredPosition = {52, y};
            o->rect().sizeDelta = {-140, 40};
            auto* t = o->AddComponent<engine::Text>();
            t->fontSize = size;
            t->bold = bold;
            t->color = c;
            t->alignment = engine::TextAnchor::MiddleLeft;
            t->wrap = false;
            o->SetParent(root.get());
            return t;
        };
        makeLabel("App", 20, 22, true, {0.48f, 0.23f, 0.41f, 1})->text = "lumirose";
        makeLabel("Comment", -18, 24, false, {0.2f, 0.2f, 0.25f, 1});
        b = root.get();
        banner_ = root->handle();
    }
    // The label is looked up by name, so this must match the name given to makeLabel above.
    if (auto* c = b->Find("Comment")) c->GetComponent<engine::Text>()->text = comment;
    bannerTime_ = 0;
    // Clock and position are reset before activation, so a reused banner starts beyond the edge
    // and not where the last one stopped.
    b->rect().anchoredPosition.y = 140;
    b->SetActive(true);
}

LUMIROSE_COMPONENT(LocalNotificationCenter, "LocalNotificationCenter") {
    t.base<SystemBehaviour>();
    t.op("Clear", &LocalNotificationCenter::Clear);
    // For automation and the debug menu: a notification due at once.
    t.opFn("ScheduleNow", [](LocalNotificationCenter& c, const engine::CallArg& a) {
        c.Schedule(a.asString(), engine::DeviceClock::Now());
    });
}

}  // namespace Client::Framework
