#pragma once
// Reading and letting go of big JSON documents (a city's scene is megabytes) on more than one
// core. The top-level "objects" array of {"objects": [...], ...} is read in runs of its elements
// side by side; the result is the document a plain parse gives. Anything else, and any document a
// plain parse would refuse, takes the plain path, so errors read the same.
#include <string>

#include "engine/scene/TypeRegistry.h"

namespace engine {

class LargeDocument {
public:
    // Documents smaller than this are parsed in one piece: threads would cost more than they save.
    static constexpr size_t kParallelBytes = 256 * 1024;

    // At most this many runs side by side (and never more than the cores).
    static constexpr size_t kMaxParts = 4;

    // The parsed document, or a discarded value when the text is not JSON; runs, when given, is
    // set to how many runs were read side by side (1: in one piece).
    static Json Parse(const std::string& text, size_t* runs = nullptr);
    // Empties the document (read from textBytes of text); a big one is freed by a worker thread
    // while the caller goes on, until FinishReleases.
    static void Release(Json& document, size_t textBytes);
    // Waits for the worker: no thread is left behind (a process may fork after this).
    static void FinishReleases();
};

}  // namespace engine
