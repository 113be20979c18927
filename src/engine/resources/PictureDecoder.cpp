/*
 * Decodes pictures into RGBA32 surfaces away from the calling thread. Start queues a job, a worker
 * decodes and halves it outside the lock, and the surface waits in a done list until Finished
 * hands the list over or Cancel or Shutdown frees it. One mutex guards the queue, the done list,
 * the cancelled ids and the stop flag, so a surface has one owner at a time: the worker, the list
 * or the caller.
 */
#include "engine/resources/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace engine {
namespace {
constexpr int kWorkers = 2;

struct Job {
    uint64_t id = 0;
    std::filesystem::path file;
    int level = 0;
};

// Atomic because DecodeFile raises it without the mutex, from several threads.
std::atomic<uint64_t> decodeCount{0};

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // told when a worker finishes a job
    std::deque<Job> queue;
    size_t working = 0;  // jobs taken off the queue and not finished yet
    std::vector<PictureDecoder::Done> done;
    std::set<uint64_t> cancelled;  // started or queued jobs whose result is to be dropped
    std::vector<std::thread> workers;
    uint64_t nextId = 1;
    bool stopping = false;
};
// Never destroyed: the workers are stopped by Shutdown, not by static destruction.
State& state() {
    static State* s = new State;
    return *s;
}

// The file at the level asked for; the error text when it cannot be read.
SDL_Surface* decodeAt(const std::filesystem::path& file, int level, std::string& error) {
    SDL_Surface* s = PictureDecoder::DecodeFile(file);
    if (!s) error = IMG_GetError();
    // Each source is freed once its half is made, so no more than two sizes are held. Level 2
    // takes 1000 x 600 to 500 x 300 and then 250 x 150.
    for (int i = 0; i < level && s; ++i) {
        SDL_Surface* half = PictureDecoder::Halve(s);
        SDL_FreeSurface(s);
        s = half;
        if (!s) error = SDL_GetError();
    }
    return s;
}

void work() {
    // Below the main thread: on a machine with one processor, a frame never waits behind a decode.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    auto& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        // Checked before the queue is read, so jobs still waiting at shutdown are not decoded.
        if (s.stopping) return;
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        // Cancelled while queued: the file is never read, and the id leaves the set.
        if (s.cancelled.erase(job.id)) continue;
        // Raised before the lock is released, or WaitIdle could see an empty queue and no work
        // while this job is in hand.
        ++s.working;
        lock.unlock();
        std::string error;
        SDL_Surface* surface = decodeAt(job.file, job.level, error);
        lock.lock();
        --s.working;
        s.idle.notify_all();
        // Cancel came during the decode, when only this thread knew the surface, so it is freed
        // here.
        if (s.cancelled.erase(job.id)) {
            if (surface) SDL_FreeSurface(surface);
            continue;
        }
        s.done.push_back({job.id, surface, std::move(error)});
    }
}
}  // namespace

SDL_Surface* PictureDecoder::DecodeFile(const std::filesystem::path& file) {
    ++decodeCount;
    SDL_Surface* s = IMG_Load(file.c_str());
    // Whichever way it goes, the caller gets one surface to free: the loaded one as it is, or a
    // converted copy with the loaded one released.
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

SDL_Surface* PictureDecoder::Halve(const SDL_Surface* src) {
    // Rounds down but never below 1: a width of 5 gives 2, read from source columns 0 to 3.
    int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        // The clamp matters for a side of 1, where the single row is read twice. Rows are stepped
        // by pitch, as they may be padded.
        const auto* r0 = static_cast<const uint8_t*>(src->pixels) + std::min(2 * y, src->h - 1) * src->pitch;
        const auto* r1 = static_cast<const uint8_t*>(src->pixels) + std::min(2 * y + 1, src->h - 1) * src->pitch;
        auto* out = static_cast<uint8_t*>(dst->pixels) + y * dst->pitch;
        for (int x = 0; x < w; ++x) {
            int x0 = std::min(2 * x, src->w - 1) * 4, x1 = std::min(2 * x + 1, src->w - 1) * 4;
            // The added 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11 where
            // 43 / 4 would give 10.
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = static_cast<uint8_t>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
        }
    }
    return dst;
}

uint64_t PictureDecoder::decodes() { return decodeCount.load(); }

uint64_t PictureDecoder::Start(const std::filesystem::path& file, int level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Threads start with the first job, and again with the first one after Shutdown, which empties
    // this list.
    if (s.workers.empty()) {
        s.stopping = false;
        for (int i = 0; i < kWorkers; ++i) s.workers.emplace_back(work);
    }
    // Numbering goes on across Shutdown, so an old id never names a new job, and 0 names none.
    uint64_t id = s.nextId++;
    s.queue.push_back({id, file, std::max(0, level)});
    s.wake.notify_one();
    return id;
}

std::vector<PictureDecoder::Done> PictureDecoder::Finished() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Done> out;
    out.swap(s.done);
    return out;
}

void PictureDecoder::Cancel(uint64_t job) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Finished but not taken: the list still owns the surface. Otherwise the id is left for a
    // worker to find.
    for (auto it = s.done.begin(); it != s.done.end(); ++it)
        if (it->job == job) {
            if (it->surface) SDL_FreeSurface(it->surface);
            s.done.erase(it);
            return;
        }
    s.cancelled.insert(job);
}

void PictureDecoder::Shutdown() {
    auto& s = state();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        // Taken out under the lock but joined outside it: a worker needs the mutex to see the stop
        // flag, so joining with it held would deadlock.
        workers.swap(s.workers);
    }
    s.wake.notify_all();
    for (auto& w : workers) w.join();
    std::lock_guard lock(s.mutex);
    for (auto& d : s.done)
        if (d.surface) SDL_FreeSurface(d.surface);
    s.done.clear();
    s.queue.clear();
    s.cancelled.clear();
    s.stopping = false;
}

bool PictureDecoder::WaitIdle(std::chrono::milliseconds limit) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    // Without workers it returns true at once, as before the first Start.
    return s.idle.wait_for(lock, limit, [&] { return s.workers.empty() || (s.queue.empty() && s.working == 0); });
}

size_t PictureDecoder::pending() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Jobs already taken by a worker are not counted.
    return s.queue.size();
}

}  // namespace engine
