#include "engine/automation/ScriptRunner.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void splitFirst(const std::string& s, std::string& head, std::string& rest) {
    auto sp = s.find_first_of(" \t");
    head = s.substr(0, sp);
    rest = sp == std::string::npos ? "" : trim(s.substr(sp + 1));
}

// "+180m", "-2h", "+30s", "+1d", "+500ms".
bool parseDuration(const std::string& s, std::chrono::system_clock::duration& out) {
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return false;
    size_t pos = 1;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.')) ++pos;
    if (pos == 1) return false;
    double n = 0;
    try { n = std::stod(s.substr(1, pos - 1)); } catch (...) { return false; }
    std::string unit = s.substr(pos);
    double seconds;
    if (unit == "ms") seconds = n / 1000;
    else if (unit == "s" || unit.empty()) seconds = n;
    else if (unit == "m") seconds = n * 60;
    else if (unit == "h") seconds = n * 3600;
    else if (unit == "d") seconds = n * 86400;
    else return false;
    if (s[0] == '-') seconds = -seconds;
    out = std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    return true;
}

// "2026-12-24T09:30:00" in local time.
bool parseDateTime(const std::string& s, std::chrono::system_clock::time_point& out) {
    std::tm tm{};
    std::istringstream in(s);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    if (in.fail()) {
        std::istringstream in2(s);
        tm = {};
        in2 >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
        if (in2.fail()) return false;
    }
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == -1) return false;
    out = std::chrono::system_clock::from_time_t(t);
    return true;
}

SceneObject* find(Engine& e, const std::string& path) { return e.world().FindByPath(path); }

Text* textOf(SceneObject* obj) {
    if (auto* t = obj->GetComponent<Text>()) return t;
    return obj->GetComponentInChildren<Text>(false);
}

void dumpObject(SceneObject& obj, std::ostringstream& out, int depth) {
    Rect r = obj.screenRect();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << obj.path() << (obj.activeInHierarchy() ? " [active]" : " [inactive]")
        << std::fixed << std::setprecision(0) << " screen=(" << r.x << "," << (kCanvasHeight - r.y - r.h) << "," << r.w << ","
        << r.h << ")";
    std::string comps;
    for (auto& c : obj.components()) {
        if (c->destroyed()) continue;
        comps += (comps.empty() ? "" : ",") + c->typeName();
    }
    if (!comps.empty()) out << " {" << comps << "}";
    if (auto* t = obj.GetComponent<Text>()) out << " text=\"" << t->text << "\"";
    out << "\n";
    for (auto& ch : obj.children()) dumpObject(*ch, out, depth + 1);
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::vector<std::string> lines, std::string name)
    : engine_(engine), lines_(std::move(lines)), name_(std::move(name)) {
    logListener_ = Log::AddListener([this](LogLevel, std::string_view m) { log_.emplace_back(m); });
}

ScriptRunner::~ScriptRunner() { Log::RemoveListener(logListener_); }

bool ScriptRunner::LoadFile(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(file);
    if (!in) { error = "cannot read script " + file.string(); return false; }
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

void ScriptRunner::AddCommand(const std::string& name, Command cmd) { extra_.emplace_back(name, std::move(cmd)); }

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
        std::string line = trim(lines_[next_]);
        if (line.empty() || line[0] == '#') { ++next_; continue; }
        if (!RunCommand(line)) return;  // waits across frames
        if (finished_) return;
        ++next_;
    }
}

bool ScriptRunner::RunCommand(const std::string& line) {
    std::string cmd, args;
    splitFirst(line, cmd, args);

    if (cmd == "wait") {
        if (waitUntil_ < 0) {
            double s = 0;
            try { s = std::stod(args); } catch (...) { Fail("wait wants seconds"); return true; }
            waitUntil_ = Time::realtimeSinceStartup() + s;
        }
        if (Time::realtimeSinceStartup() + 1e-9 < waitUntil_) return false;
        waitUntil_ = -1;
        return true;
    }
    if (cmd == "frames") {
        if (waitFrames_ == 0) {
            try { waitFrames_ = std::max(1, std::stoi(args)); } catch (...) { Fail("frames wants a count"); return true; }
            waitFrames_ += 1;
        }
        if (--waitFrames_ > 0) return false;
        return true;
    }
    if (cmd == "tap") {
        // Press on one frame, release on the next, and let that frame run before the next line, so a
        // following tap cannot swallow this release and a following expectation sees the click.
        auto* obj = find(engine_, args);
        if (tapPhase_ == 0) {
            if (!obj || !obj->activeInHierarchy()) { Fail("tap: no active object at " + args); return true; }
            Rect r = obj->screenRect();
            Input::InjectPointerDown(r.center());
            tapPhase_ = 1;
            return false;
        }
        if (tapPhase_ == 1) {
            Vec2 at = obj ? obj->screenRect().center() : Input::mousePosition();
            Input::InjectPointerUp(at);
            tapPhase_ = 3;
            return false;
        }
        tapPhase_ = 0;
        return true;
    }
    if (cmd == "drag") {
        std::istringstream in(args);
        std::string path;
        float dx = 0, dy = 0;
        if (dragStep_ == 0) {
            if (!(in >> path >> dx >> dy)) { Fail("drag wants PATH DX DY"); return true; }
            auto* obj = find(engine_, path);
            if (!obj || !obj->activeInHierarchy()) { Fail("drag: no active object at " + path); return true; }
            Vec2 c = obj->screenRect().center();
            dragX_ = c.x; dragY_ = c.y; dragDx_ = dx; dragDy_ = dy;
            Input::InjectPointerDown(c);
            dragStep_ = 1;
            return false;
        }
        constexpr int steps = 10;
        if (dragStep_ <= steps) {
            float t = static_cast<float>(dragStep_) / steps;
            Input::InjectPointerMove({dragX_ + dragDx_ * t, dragY_ + dragDy_ * t});
            ++dragStep_;
            return false;
        }
        if (dragStep_ == steps + 1) {
            Input::InjectPointerUp({dragX_ + dragDx_, dragY_ + dragDy_});
            ++dragStep_;
            return false;  // the release is handled in this frame, before the next line
        }
        dragStep_ = 0;
        return true;
    }
    if (cmd == "wait-for") {
        std::istringstream in(args);
        std::string path;
        double timeout = 10;
        in >> path;
        if (!(in >> timeout)) timeout = 10;
        if (waitUntil_ < 0) waitUntil_ = Time::realtimeSinceStartup() + timeout;
        auto* obj = find(engine_, path);
        if (obj && obj->activeInHierarchy()) { waitUntil_ = -1; return true; }
        if (Time::realtimeSinceStartup() >= waitUntil_) {
            waitUntil_ = -1;
            Fail("wait-for: " + path + " did not become active within " + std::to_string(timeout) + " s");
            return true;
        }
        return false;
    }
    if (cmd == "wait-log") {
        // "wait-log TEXT [SECONDS]": until a log line contains TEXT.
        std::string text = args;
        double timeout = 10;
        auto sp = args.find_last_of(' ');
        if (sp != std::string::npos) {
            try {
                size_t used = 0;
                double t = std::stod(args.substr(sp + 1), &used);
                if (used == args.size() - sp - 1) { timeout = t; text = trim(args.substr(0, sp)); }
            } catch (...) {}
        }
        if (waitUntil_ < 0) waitUntil_ = Time::realtimeSinceStartup() + timeout;
        for (auto& l : log_)
            if (l.find(text) != std::string::npos) { waitUntil_ = -1; return true; }
        if (Time::realtimeSinceStartup() >= waitUntil_) {
            waitUntil_ = -1;
            Fail("wait-log: no log line contained \"" + text + "\" within " + std::to_string(timeout) + " s");
            return true;
        }
        return false;
    }
    if (cmd == "expect-text") {
        std::string path, text;
        splitFirst(args, path, text);
        auto* obj = find(engine_, path);
        if (!obj) { Fail("expect-text: no object at " + path); return true; }
        auto* t = textOf(obj);
        if (!t) { Fail("expect-text: " + path + " shows no text"); return true; }
        if (t->text != text) Fail("expect-text: " + path + " shows \"" + t->text + "\", expected \"" + text + "\"");
        return true;
    }
    if (cmd == "expect-active") {
        std::string path, want;
        splitFirst(args, path, want);
        auto* obj = find(engine_, path);
        bool active = obj && obj->activeInHierarchy();
        if (want != "true" && want != "false") { Fail("expect-active wants true or false"); return true; }
        if (active != (want == "true"))
            Fail("expect-active: " + path + " is " + (obj ? (active ? "active" : "inactive") : "missing") + ", expected " +
                 (want == "true" ? "active" : "inactive"));
        return true;
    }
    if (cmd == "expect-exists") {
        if (!find(engine_, args)) Fail("expect-exists: no object at " + args);
        return true;
    }
    if (cmd == "expect-log") {
        for (auto& l : log_)
            if (l.find(args) != std::string::npos) return true;
        Fail("expect-log: no log line contains \"" + args + "\"");
        return true;
    }
    if (cmd == "type") {
        Input::InjectText(args);
        return true;
    }
    if (cmd == "key") {
        Key k;
        if (!ParseKey(args, k)) { Fail("key: unknown key " + args); return true; }
        Input::InjectKey(k);
        return true;
    }
    if (cmd == "clock") {
        std::chrono::system_clock::duration d;
        std::chrono::system_clock::time_point tp;
        if (parseDuration(args, d)) DeviceClock::Advance(d);
        else if (parseDateTime(args, tp)) DeviceClock::Set(tp);
        else Fail("clock wants +DURATION (e.g. +180m) or a time like 2026-12-24T09:30:00");
        return true;
    }
    if (cmd == "pause") { engine_.SetPaused(true); return true; }
    if (cmd == "resume") { engine_.SetPaused(false); return true; }
    if (cmd == "call") {
        std::istringstream in(args);
        std::string path, target, arg;
        in >> path >> target;
        std::getline(in, arg);
        arg = trim(arg);
        auto dot = target.find('.');
        auto* obj = find(engine_, path);
        if (!obj || dot == std::string::npos) { Fail("call wants PATH Type.Method [ARG]"); return true; }
        auto* comp = FindComponentByTypeName(*obj, target.substr(0, dot));
        if (!comp) { Fail("call: " + path + " has no " + target.substr(0, dot)); return true; }
        CallArg a;
        if (!arg.empty()) a = ReadCallArg(nlohmann::json::parse(arg, nullptr, false).is_discarded() ? nlohmann::json(arg) : nlohmann::json::parse(arg));
        std::string err;
        if (!InvokeOperation(*comp, target.substr(dot + 1), a, &err)) Fail("call: " + err);
        return true;
    }
    if (cmd == "screenshot") {
        if (args.empty()) { Fail("screenshot wants a file"); return true; }
        if (tapPhase_ == 0) {
            engine_.RequestScreenshot(args);
            tapPhase_ = 2;
            return false;
        }
        tapPhase_ = 0;
        return true;
    }
    if (cmd == "dump-ui") {
        std::string dump = DumpUi(engine_);
        if (args.empty()) std::cout << dump << std::flush;
        else {
            std::ofstream out(args);
            out << dump;
        }
        return true;
    }
    if (cmd == "quit") {
        finished_ = true;
        engine_.RequestQuit(0);
        return true;
    }
    for (auto& [name, fn] : extra_) {
        if (name != cmd) continue;
        std::string err = fn(args);
        if (!err.empty()) Fail(cmd + ": " + err);
        return true;
    }
    Fail("unknown command " + cmd);
    return true;
}

}  // namespace engine
