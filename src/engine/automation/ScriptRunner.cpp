#include "engine/automation/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/TextRules.h"
#include "engine/core/Time.h"
#include "engine/input/GameControllers.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    // Text made only of blanks has no first character to keep, so it returns empty before substr
    // could be given npos.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Splits at the first blank and trims the rest, keeping its inner spaces: "Menu/Title  New game"
// gives "Menu/Title" and "New game". With a single word, rest is empty.
void splitFirst(const std::string& s, std::string& head, std::string& rest) {
    auto sp = s.find_first_of(" \t");
    head = s.substr(0, sp);
    rest = sp == std::string::npos ? "" : trim(s.substr(sp + 1));
}

// "+180m", "-2h", "+30s", "+1d", "+500ms".
bool parseDurationSeconds(const std::string& s, double& out) {
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return false;
    size_t pos = 1;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.')) ++pos;
    if (pos == 1) return false;
    double n = 0;
    try {
        n = std::stod(s.substr(1, pos - 1));
    } catch (...) {
        return false;
    }
    std::string unit = s.substr(pos);
    double seconds;
    if (unit == "ms")
        seconds = n / 1000;
    else if (unit == "s" || unit.empty())
        seconds = n;
    else if (unit == "m")
        seconds = n * 60;
    else if (unit == "h")
        seconds = n * 3600;
    else if (unit == "d")
        seconds = n * 86400;
    else
        return false;
    if (s[0] == '-') seconds = -seconds;
    out = seconds;
    return std::isfinite(seconds);
}

// "2026-12-24T09:30:00" in local time.
bool parseDateTime(const std::string& s, std::time_t& out) {
    std::tm tm{};
    std::istringstream in(s);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    if (in.fail()) {
        // The second form, with a space in place of the T, needs a fresh stream and a cleared tm,
        // since the failed attempt may have used input and filled fields.
        std::istringstream in2(s);
        tm = {};
        in2 >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
        if (in2.fail()) return false;
    }
    // A negative value makes mktime work out whether daylight saving applies on that date; the
    // zero left by the initialiser would mean standard time.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == -1) return false;
    out = t;
    return true;
}

SceneObject* find(Engine& e, const std::string& path) { return e.world().FindByPath(path); }

// The object's path, where a row that shares its name with rows shown before it is named "Row[k]"
// (the k-th shown row of that name, from 0): the second banner's button, not the first's. Rows kept
// hidden for later (a pool's) are not counted.
std::string namingPath(const SceneObject& obj) {
    std::string part = obj.name();
    if (const auto* parent = obj.parent()) {
        int before = 0;
        for (const auto& ch : parent->children()) {
            if (ch.get() == &obj) break;
            if (!ch->destroyed() && ch->activeSelf() && ch->name() == obj.name()) ++before;
        }
        if (before > 0) part += "[" + std::to_string(before) + "]";
        return namingPath(*parent) + "/" + part;
    }
    return part;
}

// Where the focus is: "none", or the path of the focused object.
std::string focusPath(Engine& e) {
    auto* focus = e.events().focused();
    auto* obj = focus ? focus->sceneObject() : nullptr;
    return obj ? namingPath(*obj) : "none";
}

// The object's own Text wins over one in its children, so a check can name a button and read its
// label. The object must not be null.
Text* textOf(SceneObject* obj) {
    if (auto* t = obj->GetComponent<Text>()) return t;
    return obj->GetComponentInChildren<Text>(false);
}

void dumpObject(SceneObject& obj, std::ostringstream& out, int depth) {
    Rect r = obj.screenRect();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << obj.path()
        << (obj.activeInHierarchy() ? " [active]" : " [inactive]") << std::fixed << std::setprecision(0) << " screen=("
        << r.x << "," << (kCanvasHeight - r.y - r.h) << "," << r.w << "," << r.h << ")";
    std::string comps;
    for (auto& c : obj.components()) {
        if (c->destroyed()) continue;
        comps += (comps.empty() ? "" : ",") + c->typeName();
    }
    if (!comps.empty()) out << " {" << comps << "}";
    if (auto* t = obj.GetComponent<Text>()) {
        // The text in the player's language, and what a player reads where the markup makes it differ.
        const std::string& words = t->shown();
        out << " text=\"" << words << "\"";
        if (t->supportRichText)
            if (std::string shown = StripRichText(words); shown != words) out << " shown=\"" << shown << "\"";
        // Drawn smaller than its size to fit its box.
        if (t->fittedFontSize() > 0 && t->fittedFontSize() < t->fontSize) out << " fitted=" << t->fittedFontSize();
    }
    out << "\n";
    for (auto& ch : obj.children()) dumpObject(*ch, out, depth + 1);
}

// The furthest the device clock reaches either side of 1970 (nanosecond ticks: the year 2262).
double clockLimitSeconds() { return std::chrono::duration<double>(std::chrono::system_clock::duration::max()).count(); }

double secondsSinceEpoch(std::chrono::system_clock::time_point tp) {
    return std::chrono::duration<double>(tp.time_since_epoch()).count();
}

// A command answered on the frame it starts.
class InstantCommand : public ScriptCommand {
public:
    using Fn = std::function<std::string(ScriptRunner&, const std::string&)>;
    InstantCommand(Fn fn, std::string args) : fn_(std::move(fn)), args_(std::move(args)) {}
    CommandResult Step(ScriptRunner& runner) override {
        // The function's error text is the whole result: empty means done, anything else fails the
        // script with that text.
        std::string err = fn_(runner, args_);
        return err.empty() ? CommandResult::Done() : CommandResult::Fail(err);
    }

private:
    Fn fn_;
    std::string args_;
};

ScriptRunner::CommandFactory instant(InstantCommand::Fn fn) {
    // Each command gets its own copy of the function, so the factory can be used for as many lines
    // as name it.
    return [fn = std::move(fn)](const std::string& args) { return std::make_unique<InstantCommand>(fn, args); };
}

template <class C>
ScriptRunner::CommandFactory made() {
    // The constructor cannot report a bad argument, so the command classes keep what went wrong
    // and return it from their first Step.
    return [](const std::string& args) { return std::make_unique<C>(args); };
}

// wait SECONDS: real time, so a paused game still moves the script on.
class WaitCommand : public ScriptCommand {
public:
    explicit WaitCommand(const std::string& args) {
        try {
            seconds_ = std::stod(args);
            ok_ = true;
        } catch (...) {
        }
    }
    CommandResult Step(ScriptRunner&) override {
        if (!ok_) return CommandResult::Fail("wait wants seconds");
        // A wait that would outlast any test run (or never end) is a slip in the script.
        if (!(seconds_ <= 86400)) return CommandResult::Fail("wait wants at most a day of seconds");
        if (until_ < 0) until_ = Time::realtimeSinceStartup() + seconds_;
        return Time::realtimeSinceStartup() + 1e-9 < until_ ? CommandResult::Wait() : CommandResult::Done();
    }

private:
    double seconds_ = 0, until_ = -1;
    bool ok_ = false;
};

// frames N: lets N frames run.
class FramesCommand : public ScriptCommand {
public:
    // A day of frames at 60 per second is more than any script needs; larger counts are typing slips.
    static constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;
    explicit FramesCommand(const std::string& args) {
        try {
            long long n = std::stoll(args);
            if (n > kMaxFrames)
                error_ = "frames wants a count of at most " + std::to_string(kMaxFrames);
            else
                remaining_ = std::max(1LL, n);
        } catch (const std::out_of_range&) {
            error_ = "frames wants a count of at most " + std::to_string(kMaxFrames);
        } catch (...) {
            error_ = "frames wants a count";
        }
    }
    CommandResult Step(ScriptRunner&) override {
        if (!error_.empty()) return CommandResult::Fail(error_);
        return remaining_-- > 0 ? CommandResult::Wait() : CommandResult::Done();
    }

private:
    long long remaining_ = 0;
    std::string error_;
};

// tap PATH: press on one frame, release on the next, and let that frame run before the next line, so a
// following tap cannot swallow this release and a following expectation sees the click.
class TapCommand : public ScriptCommand {
public:
    explicit TapCommand(std::string args) : path_(std::move(args)) {}
    CommandResult Step(ScriptRunner& r) override {
        auto* obj = find(r.engine(), path_);
        switch (phase_++) {
            case 0:
                if (!obj || !obj->activeInHierarchy()) return CommandResult::Fail("tap: no active object at " + path_);
                Input::InjectPointerDown(obj->screenRect().center());
                return CommandResult::Wait();
            case 1:
                Input::InjectPointerUp(obj ? obj->screenRect().center() : Input::mousePosition());
                return CommandResult::Wait();
            default:
                return CommandResult::Done();
        }
    }

private:
    std::string path_;
    int phase_ = 0;
};

// drag PATH DX DY: press on the object, move there in ten frames, release.
class DragCommand : public ScriptCommand {
public:
    static constexpr int kSteps = 10;
    explicit DragCommand(const std::string& args) {
        std::istringstream in(args);
        // Fields are separated by blanks, so unlike tap, which takes its whole argument, drag
        // cannot name a path with a space in it.
        ok_ = static_cast<bool>(in >> path_ >> dx_ >> dy_);
    }
    CommandResult Step(ScriptRunner& r) override {
        if (step_ == 0) {
            if (!ok_) return CommandResult::Fail("drag wants PATH DX DY");
            auto* obj = find(r.engine(), path_);
            if (!obj || !obj->activeInHierarchy()) return CommandResult::Fail("drag: no active object at " + path_);
            // The start point is stored, so later steps do not need the object and the drag goes
            // on even if it moves or disappears.
            from_ = obj->screenRect().center();
            Input::InjectPointerDown(from_);
            step_ = 1;
            return CommandResult::Wait();
        }
        if (step_ <= kSteps) {
            // Step 3 of 10 with DX 200 puts the pointer 60 from the start, and step 10 reaches the
            // full distance. With the press and the release the drag waits through 12 frames.
            float t = static_cast<float>(step_) / kSteps;
            Input::InjectPointerMove({from_.x + dx_ * t, from_.y + dy_ * t});
            ++step_;
            return CommandResult::Wait();
        }
        if (step_ == kSteps + 1) {
            // Released at the same point as the last move, so the drop adds no movement of its
            // own.
            Input::InjectPointerUp({from_.x + dx_, from_.y + dy_});
            ++step_;
            return CommandResult::Wait();  // the release is handled in this frame, before the next line
        }
        return CommandResult::Done();
    }

private:
    std::string path_;
    float dx_ = 0, dy_ = 0;
    bool ok_ = false;
    int step_ = 0;
    Vec2 from_;
};

// pad BUTTON | pad left-stick-DIR | pad right-stick-DIR [SECONDS] | pad unplug: a virtual game
// controller, attached on first use. A button is pressed on one frame and let go on the next; the left
// stick is pushed all the way for two frames (one step of the focus); the right stick is held for
// SECONDS (a quarter of a second by default). Everything goes through SDL's own controller events.
class PadCommand : public ScriptCommand {
public:
    explicit PadCommand(const std::string& args) {
        std::istringstream in(args);
        std::string what;
        in >> what;
        static const std::pair<const char*, Vec2> kDirs[] = {
            {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
        for (auto [prefix, stick] :
             {std::pair{"left-stick-", PadStick::Left}, std::pair{"right-stick-", PadStick::Right}})
            if (what.rfind(prefix, 0) == 0)
                for (auto& [name, dir] : kDirs)
                    if (what.substr(std::string(prefix).size()) == name) {
                        kind_ = Kind::Stick;
                        stick_ = stick;
                        dir_ = dir;
                    }
        std::string rest, more;
        in >> rest >> more;
        if (kind_ == Kind::Stick && stick_ == PadStick::Right) {
            seconds_ = 0.25;
            if (!rest.empty()) {
                size_t used = 0;
                try {
                    seconds_ = std::stod(rest, &used);
                } catch (...) {
                }
                if (used != rest.size()) error_ = "pad: " + what + " wants SECONDS, not \"" + rest + "\"";
            }
        } else if (!rest.empty()) {
            error_ = "pad: " + what + " takes nothing more, not \"" + rest + "\"";
        }
        if (!more.empty()) error_ = "pad: too many words in \"" + args + "\"";
        if (kind_ == Kind::None && ParsePadButton(what, button_)) kind_ = Kind::Button;
        if (what == "unplug") kind_ = Kind::Unplug;
        if (kind_ == Kind::None)
            error_ =
                "pad wants a button (a, b, x, y, start, back, l1, r1, dpad-up, dpad-down, dpad-left, "
                "dpad-right), left-stick-DIR, right-stick-DIR [SECONDS] or unplug, not \"" +
                args + "\"";
        if (!(seconds_ >= 0 && seconds_ <= 60)) error_ = "pad: a stick is held for 0 to 60 seconds";
    }
    CommandResult Step(ScriptRunner& r) override {
        if (!error_.empty()) return CommandResult::Fail(error_);
        auto& pads = r.engine().controllers();
        if (kind_ == Kind::Unplug) {
            pads.DetachVirtual();
            return CommandResult::Done();
        }
        if (!pads.virtualAttached())
            if (std::string err = pads.AttachVirtual(); !err.empty()) return CommandResult::Fail("pad: " + err);
        switch (phase_) {
            case 0:
                if (kind_ == Kind::Button)
                    pads.SetVirtualButton(button_, true);
                else
                    pads.SetVirtualStick(stick_, dir_);
                until_ = Time::realtimeSinceStartup() + seconds_;
                phase_ = 1;
                return CommandResult::Wait();
            case 1:
                // The press reaches the game in this frame; a held right stick stays until its time is up.
                if (Time::realtimeSinceStartup() + 1e-9 < until_) return CommandResult::Wait();
                if (kind_ == Kind::Button)
                    pads.SetVirtualButton(button_, false);
                else
                    pads.SetVirtualStick(stick_, {});
                phase_ = 2;
                return CommandResult::Wait();  // the release is handled in this frame, before the next line
            default:
                return CommandResult::Done();
        }
    }

private:
    enum class Kind { None, Button, Stick, Unplug } kind_ = Kind::None;
    PadButton button_ = PadButton::A;
    PadStick stick_ = PadStick::Left;
    Vec2 dir_;
    double seconds_ = 0, until_ = 0;
    int phase_ = 0;
    std::string error_;
};

// The limit of a wait-for or wait-log: it has passed once SECONDS have gone by on the game's clock and
// on the wall clock both. A headless run steps frames far faster than real time, while a server on
// the other end of a request answers in real time; a wait never gives up before it could have come.
// Once the game's clock has had its SECONDS, the frames are held back to the wall clock, so the wait
// does not turn into hours of game time (and an offline bonus in the middle of a script).
class WaitLimit {
public:
    // Counted from the first call.
    [[nodiscard]] bool Passed(double seconds) {
        if (gameStart_ < 0) {
            gameStart_ = Time::realtimeSinceStartup();
            wallStart_ = std::chrono::steady_clock::now();
        }
        const double game = Time::realtimeSinceStartup() - gameStart_;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        if (game >= seconds && wall < seconds) {
            if (heldGame_ < 0) heldGame_ = game, heldWall_ = wall;
            const double ahead = (game - heldGame_) - (wall - heldWall_);
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, kMaxHold)));
        }
        return game >= seconds && wall >= seconds;
    }

private:
    static constexpr double kMaxHold = 0.1;  // a short hold at a time, so answers are still polled
    double gameStart_ = -1;
    double heldGame_ = -1, heldWall_ = 0;  // both clocks when the game's seconds were over
    std::chrono::steady_clock::time_point wallStart_;
};

// wait-for PATH [SECONDS]: until the object is active.
class WaitForCommand : public ScriptCommand {
public:
    explicit WaitForCommand(const std::string& args) {
        std::istringstream in(args);
        in >> path_;
        if (!(in >> timeout_)) timeout_ = 10;
    }
    CommandResult Step(ScriptRunner& r) override {
        const bool passed = limit_.Passed(timeout_);
        auto* obj = find(r.engine(), path_);
        if (obj && obj->activeInHierarchy()) return CommandResult::Done();
        if (passed)
            return CommandResult::Fail("wait-for: " + path_ + " did not become active within " +
                                       std::to_string(timeout_) + " s");
        return CommandResult::Wait();
    }

private:
    std::string path_;
    double timeout_ = 10;
    WaitLimit limit_;
};

// wait-log TEXT [SECONDS]: until a log line contains TEXT.
class WaitLogCommand : public ScriptCommand {
public:
    explicit WaitLogCommand(const std::string& args) : text_(args) {
        auto sp = args.find_last_of(' ');
        if (sp == std::string::npos) return;
        try {
            size_t used = 0;
            double t = std::stod(args.substr(sp + 1), &used);
            if (used == args.size() - sp - 1) {
                timeout_ = t;
                text_ = trim(args.substr(0, sp));
            }
        } catch (...) {
        }
    }
    CommandResult Step(ScriptRunner& r) override {
        const bool passed = limit_.Passed(timeout_);
        for (auto& l : r.logLines())
            if (l.find(text_) != std::string::npos) return CommandResult::Done();
        if (passed)
            return CommandResult::Fail("wait-log: no log line contained \"" + text_ + "\" within " +
                                       std::to_string(timeout_) + " s");
        return CommandResult::Wait();
    }

private:
    std::string text_;
    double timeout_ = 10;
    WaitLimit limit_;
};

// screenshot FILE: written at the end of this frame, then the next line runs.
class ScreenshotCommand : public ScriptCommand {
public:
    explicit ScreenshotCommand(std::string args) : file_(std::move(args)) {}
    CommandResult Step(ScriptRunner& r) override {
        if (file_.empty()) return CommandResult::Fail("screenshot wants a file");
        // The second call comes a frame after the request, when the picture has been taken, and
        // lets the script go on.
        if (requested_) return CommandResult::Done();
        r.engine().RequestScreenshot(file_);
        requested_ = true;
        return CommandResult::Wait();
    }

private:
    std::string file_;
    bool requested_ = false;
};

std::string expectText(ScriptRunner& r, const std::string& args) {
    std::string path, text;
    splitFirst(args, path, text);
    auto* obj = find(r.engine(), path);
    if (!obj) return "expect-text: no object at " + path;
    auto* t = textOf(obj);
    if (!t) return "expect-text: " + path + " shows no text";
    // The source text, or what it shows in the player's language.
    if (t->text != text && t->shown() != text)
        return "expect-text: " + path + " shows \"" + t->shown() + "\", expected \"" + text + "\"";
    return "";
}

std::string expectActive(ScriptRunner& r, const std::string& args) {
    std::string path, want;
    splitFirst(args, path, want);
    auto* obj = find(r.engine(), path);
    bool active = obj && obj->activeInHierarchy();
    if (want != "true" && want != "false") return "expect-active wants true or false";
    if (active != (want == "true"))
        return "expect-active: " + path + " is " + (obj ? (active ? "active" : "inactive") : "missing") +
               ", expected " + (want == "true" ? "active" : "inactive");
    return "";
}

// expect-focus PATH|none: where the keyboard focus is.
std::string expectFocus(ScriptRunner& r, const std::string& args) {
    std::string at = focusPath(r.engine());
    if (at != args) return "expect-focus: the focus is on " + at + ", expected " + args;
    return "";
}

// expect-top PATH [OWNER]: a touch at PATH's centre lands on PATH (or on OWNER): nothing drawn later covers it.
std::string expectTop(ScriptRunner& r, const std::string& args) {
    std::string path, owner;
    splitFirst(args, path, owner);
    if (owner.empty()) owner = path;
    auto* at = find(r.engine(), path);
    auto* want = find(r.engine(), owner);
    if (!at || !at->activeInHierarchy()) return "expect-top: no active object at " + path;
    if (!want) return "expect-top: no object at " + owner;
    // Casts at the object's centre only, so something covering just an edge of it goes unnoticed.
    auto* hit = r.engine().canvas().Raycast(at->screenRect().center());
    auto* obj = hit ? hit->sceneObject() : nullptr;
    // A hit on a descendant counts too, since a touch on a button often lands on the label or
    // image inside it.
    if (obj && (obj == want || obj->IsChildOf(want))) return "";
    return "expect-top: a touch at " + path + " lands on " + (obj ? obj->path() : std::string("nothing")) +
           ", expected " + owner;
}

// expect-clear PATH OTHER: the two active objects' boxes on the canvas do not overlap.
std::string expectClear(ScriptRunner& r, const std::string& args) {
    std::string path, other;
    splitFirst(args, path, other);
    auto* a = find(r.engine(), path);
    auto* b = find(r.engine(), other);
    // Each object is paired with its path so that the error names the one that is missing, and
    // past this loop both pointers are known to be valid.
    for (auto [obj, name] : {std::pair{a, &path}, std::pair{b, &other}})
        if (!obj || !obj->activeInHierarchy()) return "expect-clear: no active object at " + *name;
    Rect ra = a->screenRect(), rb = b->screenRect(), in = ra.intersect(rb);
    // An overlap of half a unit or less in either direction is let through, so boxes that merely
    // touch do not fail through rounding: 0.4 wide by 30 high passes, 2 by 30 does not.
    if (in.w <= 0.5f || in.h <= 0.5f) return "";
    std::ostringstream msg;
    msg << "expect-clear: " << path << " and " << other << " overlap by " << in.w << " x " << in.h;
    return msg.str();
}

// Chinese and Japanese characters: CJK punctuation, kana, the ideographs and the full-width forms.
bool IsCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

void collectCjk(SceneObject& obj, const std::vector<std::string>& allowed, std::vector<std::string>& found) {
    if (!obj.activeInHierarchy()) return;
    if (auto* t = obj.GetComponent<Text>()) {
        std::string shown = StripRichText(t->shown());
        for (const auto& words : allowed)
            for (auto at = shown.find(words); at != std::string::npos; at = shown.find(words, at))
                shown.erase(at, words.size());
        auto points = TextRules::Decode(shown);
        if (points && std::any_of(points->begin(), points->end(), IsCjk))
            found.push_back(obj.path() + " \"" + shown + "\"");
    }
    for (auto& child : obj.children()) collectCjk(*child, allowed, found);
}

// expect-no-cjk PATH [WORDS|WORDS...]: no label shown under PATH holds a Chinese or Japanese
// character, apart from the words listed (the languages' own names, say).
std::string expectNoCjk(ScriptRunner& r, const std::string& args) {
    std::string path, rest;
    splitFirst(args, path, rest);
    std::vector<std::string> allowed;
    for (size_t at = 0; !rest.empty() && at <= rest.size();) {
        const size_t bar = rest.find('|', at);
        allowed.push_back(rest.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    auto* obj = find(r.engine(), path);
    if (!obj) return "expect-no-cjk: no object at " + path;
    std::vector<std::string> found;
    collectCjk(*obj, allowed, found);
    if (found.empty()) return "";
    std::string message = "expect-no-cjk: " + std::to_string(found.size()) + " labels under " + path + " show CJK:";
    for (const auto& line : found) message += "\n  " + line;
    return message;
}

std::string expectLog(ScriptRunner& r, const std::string& args) {
    // Looks once through what has been logged so far, without waiting; wait-log is the one to use
    // for a message still to come.
    for (auto& l : r.logLines())
        if (l.find(args) != std::string::npos) return "";
    return "expect-log: no log line contains \"" + args + "\"";
}

std::string keyCommand(ScriptRunner&, const std::string& args) {
    Key k;
    const std::string shift = "Shift+";
    bool shifted = args.rfind(shift, 0) == 0;
    std::string name = shifted ? args.substr(shift.size()) : args;
    if (!ParseKey(name, k)) return "key: unknown key " + args;
    if (shifted)
        Input::InjectShiftedKey(k);
    else
        Input::InjectKey(k);
    return "";
}

std::string clockCommand(ScriptRunner&, const std::string& args) {
    const double limit = clockLimitSeconds();
    if (args.size() > 1 && (args[0] == '+' || args[0] == '-')) {
        double seconds = 0;
        if (!parseDurationSeconds(args, seconds))
            return "clock wants +DURATION (e.g. +180m) or a time like 2026-12-24T09:30:00";
        double target = secondsSinceEpoch(DeviceClock::Now()) + seconds;
        if (!(std::abs(seconds) < limit && std::abs(target) < limit))
            return "clock: " + args + " goes past what the clock can hold (the year 2262)";
        DeviceClock::Advance(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
        return "";
    }
    std::time_t t = 0;
    if (!parseDateTime(args, t)) return "clock wants +DURATION (e.g. +180m) or a time like 2026-12-24T09:30:00";
    if (!(std::abs(static_cast<double>(t)) < limit))
        return "clock: " + args + " is past what the clock can hold (the year 2262)";
    DeviceClock::Set(std::chrono::system_clock::from_time_t(t));
    return "";
}

std::string callCommand(ScriptRunner& r, const std::string& args) {
    std::istringstream in(args);
    std::string path, target, arg;
    in >> path >> target;
    // The rest of the line is taken whole, so ARG can be text or JSON with spaces in it.
    std::getline(in, arg);
    arg = trim(arg);
    // The first dot separates the component type from the operation: "Door.Open" looks for a Door
    // component on the object and calls Open on it.
    auto dot = target.find('.');
    auto* obj = find(r.engine(), path);
    if (!obj || dot == std::string::npos) return "call wants PATH Type.Method [ARG]";
    auto* comp = FindComponentByTypeName(*obj, target.substr(0, dot));
    if (!comp) return "call: " + path + " has no " + target.substr(0, dot);
    CallArg a;
    if (!arg.empty()) {
        // Parsing with exceptions off gives a discarded value on bad JSON, and the raw text is
        // then used as a string. So 3 arrives as a number, true as a boolean, and hello as text
        // without needing quotes.
        auto j = nlohmann::json::parse(arg, nullptr, false);
        if (j.is_discarded()) j = arg;
        // A number reaches operations as an int or a float; one no int can hold is a slip in the script.
        if (j.is_number()) {
            double v = j.get<double>();
            // Checked as a double, before any conversion to int could lose the value: 3000000000
            // is refused where int has 32 bits.
            if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
                return "call: the number " + arg + " is out of range";
        }
        a = ReadCallArg(j);
    }
    std::string err;
    if (!InvokeOperation(*comp, target.substr(dot + 1), a, &err)) return "call: " + err;
    return "";
}

std::string dumpUi(ScriptRunner& r, const std::string& args) {
    std::string dump = ScriptRunner::DumpUi(r.engine());
    if (args.empty()) {
        // Flushed at once, so a process reading the output sees the dump while the game is still
        // running.
        std::cout << dump << std::flush;
    } else {
        std::ofstream out(args);
        out << dump;
    }
    return "";
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::vector<std::string> lines, std::string name)
    : engine_(engine), lines_(std::move(lines)), name_(std::move(name)) {
    // Only messages logged from here on are collected. The listener holds this, so the destructor
    // has to remove it before the runner goes away.
    logListener_ = Log::AddListener([this](LogLevel, std::string_view m) { log_.emplace_back(m); });
    RegisterBuiltIns();
}

ScriptRunner::~ScriptRunner() { Log::RemoveListener(logListener_); }

bool ScriptRunner::LoadFile(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error) {
    const auto read = FileRead::Read(file);
    if (!read.ok()) {
        error = "cannot read script " + file.string() + (read.reason.empty() ? "" : ": it " + read.reason);
        return false;
    }
    std::istringstream in(read.bytes);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

// A name already in the table is replaced, so a game can put its own command in place of a
// built-in one.
void ScriptRunner::Register(const std::string& name, CommandFactory make) { commands_[name] = std::move(make); }

void ScriptRunner::AddCommand(const std::string& name, Command cmd) {
    Register(name, instant([name, cmd = std::move(cmd)](ScriptRunner&, const std::string& args) {
                 std::string err = cmd(args);
                 return err.empty() ? err : name + ": " + err;
             }));
}

// Only marks the script finished and asks the engine to quit; BeforeFrame sees the flag once the
// current command returns, and runs no further lines.
void ScriptRunner::Finish() {
    finished_ = true;
    engine_.RequestQuit(0);
}

void ScriptRunner::RegisterBuiltIns() {
    Register("wait", made<WaitCommand>());
    Register("frames", made<FramesCommand>());
    Register("tap", made<TapCommand>());
    Register("drag", made<DragCommand>());
    Register("wait-for", made<WaitForCommand>());
    Register("wait-log", made<WaitLogCommand>());
    Register("screenshot", made<ScreenshotCommand>());
    Register("expect-text", instant(expectText));
    Register("expect-active", instant(expectActive));
    Register("expect-focus", instant(expectFocus));
    Register("expect-exists", instant([](ScriptRunner& r, const std::string& args) {
                 return find(r.engine(), args) ? std::string() : "expect-exists: no object at " + args;
             }));
    Register("expect-log", instant(expectLog));
    Register("expect-no-cjk", instant(expectNoCjk));
    Register("expect-top", instant(expectTop));
    Register("expect-clear", instant(expectClear));
    Register("type", instant([](ScriptRunner&, const std::string& args) {
                 Input::InjectText(args);
                 return std::string();
             }));
    Register("key", instant(keyCommand));
    Register("pad", made<PadCommand>());
    Register("clock", instant(clockCommand));
    Register("pause", instant([](ScriptRunner& r, const std::string&) {
                 r.engine().SetPaused(true);
                 return std::string();
             }));
    Register("resume", instant([](ScriptRunner& r, const std::string&) {
                 r.engine().SetPaused(false);
                 return std::string();
             }));
    Register("call", instant(callCommand));
    Register("dump-ui", instant(dumpUi));
    // A line in the game's log, to mark a moment of the script (benchmarks cut the frame times there).
    Register("log", instant([](ScriptRunner&, const std::string& args) {
                 Log::Info("script: " + args);
                 return std::string();
             }));
    Register("quit", instant([](ScriptRunner& r, const std::string&) {
                 r.Finish();
                 return std::string();
             }));
}

void ScriptRunner::Fail(const std::string& message) {
    failed_ = true;
    finished_ = true;
    failure_ = name_ + ":" + std::to_string(next_ + 1) + ": " + message;
    Log::Error("script failed: " + failure_);
    std::cerr << "script failed: " << failure_ << std::endl;
    engine_.RequestQuit(1);
}

std::string ScriptRunner::DumpUi(Engine& engine) {
    std::ostringstream out;
    out << "focus: " << focusPath(engine) << "\n";
    for (auto* r : engine.world().Roots()) dumpObject(*r, out, 0);
    return out.str();
}

void ScriptRunner::BeforeFrame() {
    while (!finished_) {
        if (next_ >= lines_.size()) {
            finished_ = true;
            engine_.RequestQuit(0);
            return;
        }
        if (!current_) {
            std::string line = trim(lines_[next_]);
            if (line.empty() || line[0] == '#') {
                ++next_;
                continue;
            }
            std::string cmd, args;
            splitFirst(line, cmd, args);
            auto it = commands_.find(cmd);
            if (it == commands_.end()) {
                Fail("unknown command " + cmd);
                return;
            }
            current_ = it->second(args);
        }
        CommandResult result = current_->Step(*this);
        if (result.state == CommandResult::State::Wait) return;  // asked again next frame
        current_.reset();
        if (result.state == CommandResult::State::Fail) {
            Fail(result.error);
            return;
        }
        if (finished_) return;
        ++next_;
    }
}

}  // namespace engine
