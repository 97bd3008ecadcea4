#include "engine/scene/LargeDocument.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/FastJsonReader.h"

namespace engine {
namespace {

struct Span {
    size_t begin = 0, end = 0;
};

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

// The top-level members (key text and value span) and the elements of "objects"; false when the
// text is not shaped {"key": value, ...} with "objects" an array. Commas are checked here, as the
// pieces' parses cannot see them.
bool Cut(const std::string& t, std::vector<std::pair<std::string, Span>>& members, std::vector<Span>& objects,
         size_t& objectsMember) {
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return false;
    objectsMember = std::string::npos;
    for (i = SkipSpace(t, i + 1); i < t.size() && t[i] != '}';) {
        if (t[i] != '"') return false;
        const size_t keyEnd = StringEnd(t, i);
        if (keyEnd == std::string::npos) return false;
        const std::string key = t.substr(i + 1, keyEnd - i - 2);
        // Escapes in keys are left to the plain parse.
        if (key.find('\\') != std::string::npos) return false;
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return false;
        i = SkipSpace(t, i + 1);
        const size_t valueStart = i;
        if (key == "objects" && i < t.size() && t[i] == '[') {
            objectsMember = members.size();
            objects.clear();
            i = SkipSpace(t, i + 1);
            while (i < t.size() && t[i] != ']') {
                const size_t end = ValueEnd(t, i);
                if (end == std::string::npos || end == i) return false;
                objects.push_back({i, end});
                i = SkipSpace(t, end);
                if (i < t.size() && t[i] == ',') {
                    i = SkipSpace(t, i + 1);
                    if (i < t.size() && t[i] == ']') return false;  // a trailing comma
                } else if (i < t.size() && t[i] != ']') {
                    return false;  // a missing comma
                }
            }
            if (i >= t.size()) return false;
            ++i;
        } else {
            const size_t end = ValueEnd(t, i);
            if (end == std::string::npos || end == i) return false;
            i = end;
        }
        members.push_back({key, {valueStart, i}});
        i = SkipSpace(t, i);
        if (i < t.size() && t[i] == ',') {
            i = SkipSpace(t, i + 1);
            if (i < t.size() && t[i] == '}') return false;  // a trailing comma
        } else if (i < t.size() && t[i] != '}') {
            return false;  // a missing comma
        }
    }
    if (i >= t.size() || objectsMember == std::string::npos) return false;
    return SkipSpace(t, i + 1) == t.size();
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

// One piece of the text, read quickly when it can be, else by the library.
Json ParsePiece(const std::string& text, size_t begin, size_t end) {
    return FastJsonReader::Parse(std::string_view(text).substr(begin, end - begin));
}

size_t PartsFor(size_t bytes) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return bytes < LargeDocument::kParallelBytes ? 1 : std::min<size_t>(cores, 4);
}

}  // namespace

Json LargeDocument::Parse(const std::string& text) {
    const size_t parts = PartsFor(text.size());
    std::vector<std::pair<std::string, Span>> members;
    std::vector<Span> objects;
    size_t objectsMember = 0;
    if (parts < 2 || !Cut(text, members, objects, objectsMember) || objects.size() < 2)
        return FastJsonReader::Parse(text);

    // Contiguous runs of elements of about equal size, one per part.
    std::vector<size_t> firsts{0};
    const size_t total = objects.back().end - objects.front().begin;
    for (size_t k = 1, i = 0; k < parts; ++k) {
        const size_t target = objects.front().begin + total * k / parts;
        while (i < objects.size() && objects[i].end <= target) ++i;
        firsts.push_back(std::max(i, firsts.back()));
    }
    firsts.push_back(objects.size());
    std::vector<Json> parsed(objects.size());
    std::vector<char> failed(parts, 0);
    SideBySide(parts, [&](size_t k) {
        for (size_t i = firsts[k]; i < firsts[k + 1]; ++i) {
            parsed[i] = ParsePiece(text, objects[i].begin, objects[i].end);
            if (parsed[i].is_discarded()) failed[k] = 1;
        }
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) return Json::parse(text, nullptr, false);

    Json document = Json::object();
    for (size_t m = 0; m < members.size(); ++m) {
        if (m == objectsMember) {
            Json array = Json::array();
            array.get_ref<Json::array_t&>().reserve(parsed.size());
            for (Json& element : parsed) array.push_back(std::move(element));
            document[members[m].first] = std::move(array);
            continue;
        }
        const Span& span = members[m].second;
        Json value = ParsePiece(text, span.begin, span.end);
        if (value.is_discarded()) return Json::parse(text, nullptr, false);
        document[members[m].first] = std::move(value);
    }
    return document;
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
