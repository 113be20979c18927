#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Decodes picture files on worker threads, so a frame that first draws a large picture does not stop
// for it. The main thread asks for a file and, on a later frame, takes what is finished; it owns the
// surfaces it takes. Nothing here touches the renderer or any texture.
class PictureDecoder {
public:
    struct Done {
        uint64_t job = 0;
        SDL_Surface* surface = nullptr;  // RGBA32; nullptr when the file could not be decoded
        std::string error;               // why it could not
    };
    // Queues the file; the number names the job in Finished() and Cancel(). The picture comes back
    // halved `level` times (0: full size), so a picture drawn small never has its full pixels held.
    static uint64_t Start(const std::filesystem::path& file, int level = 0);
    // Reads a picture file as RGBA32 on the calling thread; nullptr (and SDL's error) when it cannot.
    [[nodiscard]] static SDL_Surface* DecodeFile(const std::filesystem::path& file);
    // Half size by averaging each 2 x 2 block (an odd last row or column is averaged with itself); the
    // source stays. nullptr when no surface can be made.
    [[nodiscard]] static SDL_Surface* Halve(const SDL_Surface* source);
    // Every file decoded so far, here or on a worker: a screen that stands still adds none.
    [[nodiscard]] static uint64_t decodes();
    // Jobs finished since the last call, in the order they finished. Cancelled jobs never appear.
    [[nodiscard]] static std::vector<Done> Finished();
    // The job's result is no longer wanted (its picture went, or was decoded another way).
    static void Cancel(uint64_t job);
    // Waits for the workers to stop and frees every result not taken.
    static void Shutdown();
    [[nodiscard]] static size_t pending();
    // Waits until every queued job is finished (or the limit passes: false then).
    static bool WaitIdle(std::chrono::milliseconds limit);
};

}  // namespace engine
