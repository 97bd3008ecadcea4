#include "engine/scene/LargeDocument.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/FastJsonReader.h"

namespace engine {
namespace {

size_t SkipSpace(const std::string& t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// The end of the string that starts at i (a quote); npos when it does not end.
size_t StringEnd(const std::string& t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return std::string::npos;
}

// The end of the value that starts at i, by brackets and strings alone (the parse checks the rest).
size_t ValueEnd(const std::string& t, size_t i) {
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = StringEnd(t, i);
            if (i == std::string::npos) return i;
            if (depth == 0) return i;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // a number, true, false or null ends at its container's end
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            return i;  // a number, true, false or null ends here
        }
        ++i;
    }
    return depth == 0 ? i : std::string::npos;
}

// Runs work(0..n-1) on up to n threads, the last part on this one; a thread that cannot start
// leaves its part to this thread.
void SideBySide(size_t n, const std::function<void(size_t)>& work) {
    std::vector<std::thread> threads;
    std::vector<size_t> here;
    for (size_t k = 0; k + 1 < n; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    here.push_back(n - 1);
    for (size_t k : here) work(k);
    for (std::thread& thread : threads) thread.join();
}

// Frees documents on a worker thread, one at a time.
class Releaser {
public:
    static Releaser& Get() {
        static Releaser releaser;
        return releaser;
    }
    ~Releaser() { Wait(); }
    void Hand(Json document) {
        Wait();
        try {
            m_worker = std::thread([doomed = std::move(document)]() mutable { doomed = Json(); });
        } catch (const std::system_error&) {
            // No thread: the document went with the call that could not start.
        }
    }

    void Wait() {
        if (m_worker.joinable()) m_worker.join();
    }

private:
    std::thread m_worker;
};

size_t PartsFor(size_t bytes) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return bytes < LargeDocument::kParallelBytes ? 1 : std::min<size_t>(cores, LargeDocument::kMaxParts);
}

// The value at text[at] into out, quickly or else by the library: the index past it, npos when it
// is not JSON.
size_t ReadPiece(const std::string& text, size_t at, Json& out) {
    const size_t end = FastJsonReader::ReadValue(text, at, out);
    if (end != std::string::npos) return end;
    const size_t valueEnd = ValueEnd(text, at);
    if (valueEnd == std::string::npos || valueEnd <= at) return std::string::npos;
    out = Json::parse(text.begin() + static_cast<std::ptrdiff_t>(at),
                      text.begin() + static_cast<std::ptrdiff_t>(valueEnd), nullptr, false);
    return out.is_discarded() ? std::string::npos : valueEnd;
}

// A run of the elements of the array being cut: from begin up to the element at stop, where the
// next run begins, or up to the array's end for the last run (stop npos).
struct Run {
    size_t begin = 0;
    size_t stop = std::string::npos;
    std::vector<Json> elements;
    size_t end = std::string::npos;  // past the array's ']', for the last run
    bool read = false;
};

void ReadRun(const std::string& text, Run& run) {
    for (size_t i = run.begin;;) {
        Json element;
        i = ReadPiece(text, i, element);
        if (i == std::string::npos) return;
        run.elements.push_back(std::move(element));
        i = SkipSpace(text, i);
        if (i >= text.size()) return;
        if (text[i] == ']') {
            // A run that is not the last one ends at the next one's start, never at the end.
            if (run.stop != std::string::npos) return;
            run.end = i + 1;
            run.read = true;
            return;
        }
        if (text[i] != ',') return;
        i = SkipSpace(text, i + 1);
        if (run.stop != std::string::npos && i >= run.stop) {
            // Past it: the next run did not begin between two elements of this array.
            run.read = i == run.stop;
            return;
        }
    }
}

// The array at text[at] ('[') into out, in up to `parts` runs side by side when it can be: the index
// past it, npos when it is not JSON.
size_t ReadArrayInRuns(const std::string& text, size_t at, size_t parts, Json& out, size_t& runCount) {
    const size_t first = SkipSpace(text, at + 1);
    if (first >= text.size() || text[first] == ']') return ReadPiece(text, at, out);
    // Runs begin where the text repeats the break before the first element. It holds a newline, which
    // is never inside a string, but whether the place is between two elements of this array, and not
    // of one inside an element, shows only when the run before reaches it.
    const std::string_view lead(text.data() + at + 1, first - at - 1);
    if (lead.find('\n') == std::string_view::npos) return ReadPiece(text, at, out);
    const std::string gap = "," + std::string(lead) + text[first];
    std::vector<Run> runs(1);
    runs[0].begin = first;
    for (size_t k = 1; k < parts; ++k) {
        const size_t target = std::max(first + (text.size() - first) * k / parts, runs.back().begin);
        const size_t found = text.find(gap, target);
        if (found == std::string::npos) break;
        runs.back().stop = found + gap.size() - 1;
        const size_t begin = runs.back().stop;
        runs.emplace_back().begin = begin;
    }
    SideBySide(runs.size(), [&](size_t k) { ReadRun(text, runs[k]); });
    size_t count = 0;
    for (const Run& run : runs) {
        // A run that began inside an element (or text that is not JSON): read again in one piece.
        if (!run.read) return ReadPiece(text, at, out);
        count += run.elements.size();
    }
    out = Json::array();
    Json::array_t& elements = out.get_ref<Json::array_t&>();
    elements.reserve(count);
    for (Run& run : runs) {
        for (Json& element : run.elements) elements.push_back(std::move(element));
    }
    runCount = runs.size();
    return runs.back().end;
}

// {"key": value, ...} with its first "objects" array read in runs side by side; false when the text
// is shaped otherwise or is not JSON.
bool ReadInRuns(const std::string& text, size_t parts, Json& document, size_t& runCount) {
    size_t i = SkipSpace(text, 0);
    if (i >= text.size() || text[i] != '{') return false;
    document = Json::object();
    bool cut = false;
    for (i = SkipSpace(text, i + 1);;) {
        Json key;
        if (i >= text.size() || text[i] != '"') return false;
        i = FastJsonReader::ReadValue(text, i, key);
        if (i == std::string::npos) return false;
        i = SkipSpace(text, i);
        if (i >= text.size() || text[i] != ':') return false;
        i = SkipSpace(text, i + 1);
        const std::string& name = key.get_ref<const std::string&>();
        Json value;
        if (!cut && name == "objects" && i < text.size() && text[i] == '[') {
            cut = true;
            i = ReadArrayInRuns(text, i, parts, value, runCount);
        } else {
            i = ReadPiece(text, i, value);
        }
        if (i == std::string::npos) return false;
        // A repeated key keeps its last value, as the plain parse does.
        document[name] = std::move(value);
        i = SkipSpace(text, i);
        if (i >= text.size()) return false;
        if (text[i] == '}') break;
        if (text[i] != ',') return false;
        i = SkipSpace(text, i + 1);
    }
    return SkipSpace(text, i + 1) == text.size();
}

}  // namespace

Json LargeDocument::Parse(const std::string& text, size_t* runs) {
    if (runs) *runs = 1;
    const size_t parts = PartsFor(text.size());
    if (parts >= 2) {
        Json document;
        size_t runCount = 1;
        if (ReadInRuns(text, parts, document, runCount)) {
            if (runs) *runs = runCount;
            return document;
        }
    }
    // Anything else, and every text that is not JSON, in one piece: errors read as the plain parse's.
    return FastJsonReader::Parse(text);
}

void LargeDocument::Release(Json& document, size_t textBytes) {
    Json doomed = std::move(document);
    document = Json();
    if (PartsFor(textBytes) < 2) return;
    // Letting go of a city's scene takes tens of milliseconds of free(); a worker does it while the
    // scene wakes up. One at a time: the next big release waits for the one before.
    Releaser::Get().Hand(std::move(doomed));
}

void LargeDocument::FinishReleases() {
    Releaser::Get().Wait();
}

}  // namespace engine
