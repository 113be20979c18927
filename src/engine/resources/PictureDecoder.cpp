/*
 * Runs picture decoding on two threads that share one State. Start queues a job and wakes a
 * worker, the worker decodes without holding the lock and puts the surface in the done list, and
 * Finished hands that list to the caller, who then owns the surfaces. Cancel and Shutdown free the
 * results nobody will take. Every field of State is read and written under its mutex.
 */
#include "engine/resources/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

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
};

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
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

// Gives RGBA32 or nullptr. The loaded surface is freed even if the conversion fails, so the caller
// has at most one surface to free.
SDL_Surface* decode(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// The lock is held throughout except while a file is decoded, so Start, Finished and Cancel do not
// wait for a large picture.
void work() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        // Tested before the queue, so jobs still waiting at Shutdown are left undecoded.
        if (s.stopping) return;
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        if (s.cancelled.erase(job.id)) continue;
        lock.unlock();
        SDL_Surface* surface = decode(job.file);
        lock.lock();
        // The job may have been cancelled while the lock was open. Its surface has no other owner
        // and is freed here.
        if (s.cancelled.erase(job.id)) {
            if (surface) SDL_FreeSurface(surface);
            continue;
        }
        s.done.push_back({job.id, surface});
    }
}
}  // namespace

uint64_t PictureDecoder::Start(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Threads start with the first job, and again with the first one after a Shutdown.
    if (s.workers.empty()) {
        s.stopping = false;
        for (int i = 0; i < kWorkers; ++i) s.workers.emplace_back(work);
    }
    uint64_t id = s.nextId++;
    s.queue.push_back({id, file});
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

// A finished job is not seen by a worker again, so its result is freed here. Otherwise the number
// is left for the worker to find.
void PictureDecoder::Cancel(uint64_t job) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.done.begin(); it != s.done.end(); ++it)
        if (it->job == job) {
            if (it->surface) SDL_FreeSurface(it->surface);
            s.done.erase(it);
            return;
        }
    s.cancelled.insert(job);
}

// The threads are moved out under the lock but joined without it, since a worker needs the mutex
// to see the stop. One in the middle of a decode still adds its result, so the done list is freed
// after the joins.
void PictureDecoder::Shutdown() {
    auto& s = state();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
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

// Counts the waiting jobs, not those a worker has already picked up.
size_t PictureDecoder::pending() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.queue.size();
}

}  // namespace engine
