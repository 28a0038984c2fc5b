/*
 * Builds the lists of pictures and writes them out as PNG files. Each list is made on first use
 * and kept for the life of the program, so the writers can pass plain pointers to its pieces. A
 * writer first prepares its folders, then picks the pieces and hands them to one shared routine
 * that draws on several threads and saves one file at a time. Failures come back as false, with a
 * message if the caller gave a place for it.
 */
#include "tools/artgen/art.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <thread>

#include "engine/render/png.h"
#include "tools/artgen/drawing.h"

namespace velmora::artgen {

namespace fs = std::filesystem;

namespace {

// Draws `pieces` on several threads into `outputDir`/<atlas>/<name>.png (no atlas folder for a
// banner); the PNG writer is only ever entered by one.
bool DrawAll(const std::vector<const ArtPiece*>& pieces, const fs::path& outputDir,
             std::string* error) {
    // Each thread takes its next index from this counter, so every piece is drawn exactly once and
    // a slow picture holds up only its own thread.
    std::atomic<size_t> next{0};
    std::mutex writing;
    std::string firstError;
    auto work = [&] {
        for (size_t i = next++; i < pieces.size(); i = next++) {
            // Drawn outside the lock, so draw functions run at the same time and must not share
            // unguarded mutable state.
            const engine::Image image = pieces[i]->draw();
            // Guards firstError as well as the writer. A failed save does not stop the loop: the
            // other pictures are still written and only the first message is kept.
            std::lock_guard lock(writing);
            std::string why;
            if (!engine::SavePng(image, outputDir / pieces[i]->atlas / (pieces[i]->name + ".png"),
                                 &why) &&
                firstError.empty())
                firstError = why;
        }
    };
    // hardware_concurrency may return 0 when unknown, hence the lower bound. The calling thread
    // also works, so one is subtracted: 0 or 1 cores start no extra thread, 16 cores start 7.
    std::vector<std::thread> workers(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
    for (std::thread& worker : workers) worker = std::thread(work);
    work();
    // firstError is read without the lock below, which is sound only after every worker has been
    // joined.
    for (std::thread& worker : workers) worker.join();
    if (!firstError.empty() && error) *error = firstError;
    return firstError.empty();
}

}  // namespace

const std::vector<ArtPiece>& Catalogue() {
    static const std::vector<ArtPiece> pieces = [] {
        std::vector<ArtPiece> all;
        AddPortraits(all);
        AddScenes(all);
        AddPictures(all);
        AddEmblems(all);
        AddInterface(all);
        // Position in kAtlases; an atlas not listed there ranks 9, after all the others.
        auto rank = [](const ArtPiece& p) {
            return std::find(kAtlases.begin(), kAtlases.end(), p.atlas) - kAtlases.begin();
        };
        std::sort(all.begin(), all.end(), [&](const ArtPiece& a, const ArtPiece& b) {
            return rank(a) != rank(b) ? rank(a) < rank(b) : a.name < b.name;
        });
        return all;
    }();
    return pieces;
}

bool WriteArt(const fs::path& outputDir, const std::vector<std::string>& only, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // A set, so a name given twice counts once when compared with the number of pieces found.
    const std::set<std::string> wanted(only.begin(), only.end());
    std::error_code ec;
    for (const std::string_view atlas : kAtlases) {
        const fs::path folder = outputDir / atlas;
        fs::create_directories(folder, ec);
        if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
        // A partial run leaves the other pictures in place, but still creates missing folders.
        if (!wanted.empty()) continue;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".png") fs::remove(entry.path(), ec);
        if (ec) return fail("cannot clear " + folder.string() + ": " + ec.message());
    }
    if (wanted.empty()) {
        for (const std::string_view atlas : kAtlases) {
            if (atlas == "UI") continue;
            // Starts as an object so an atlas without pictures writes {} and not null.
            nlohmann::json shown = nlohmann::json::object();
            for (const ArtPiece& piece : Catalogue())
                if (piece.atlas == atlas) shown[piece.name] = {piece.shownWidth, piece.shownHeight};
            std::ofstream list(outputDir / atlas / "shown.json",
                               std::ios::binary | std::ios::trunc);
            list << shown.dump(1) << '\n';
            // Also catches a file that could not be opened, since writing to it leaves the stream
            // failed.
            if (!list) return fail("cannot write " + (outputDir / atlas / "shown.json").string());
        }
    }
    std::vector<const ArtPiece*> todo;
    for (const ArtPiece& piece : Catalogue())
        if (wanted.empty() || wanted.count(piece.name)) todo.push_back(&piece);
    // Two pieces found for three names asked stops the run here, before anything is drawn.
    if (!wanted.empty() && todo.size() != wanted.size())
        return fail("some of the pictures asked for are not in the catalogue");
    return DrawAll(todo, outputDir, error);
}

const std::vector<ArtPiece>& Banners() {
    // Kept in the order AddBanners pushes them, unlike the sorted catalogue.
    static const std::vector<ArtPiece> pieces = [] {
        std::vector<ArtPiece> all;
        AddBanners(all);
        return all;
    }();
    return pieces;
}

bool WriteBanners(const fs::path& outputDir, std::string* error) {
    std::error_code ec;
    fs::create_directories(outputDir, ec);
    for (const auto& entry : fs::directory_iterator(outputDir, ec))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), ec);
    if (ec) {
        if (error) *error = "cannot prepare " + outputDir.string() + ": " + ec.message();
        return false;
    }
    std::vector<const ArtPiece*> todo;
    for (const ArtPiece& piece : Banners()) todo.push_back(&piece);
    return DrawAll(todo, outputDir, error);
}

}  // namespace velmora::artgen
