// The browser's preference back-end: one document per store in the page's localStorage, which
// survives closing the tab and reloading, and whose setItem replaces an item in one step (the
// store's atomic commit). Built by scripts/web.sh only.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/DocumentPreferencesBackend.h"

namespace {

// 0: the text (malloc'ed, the caller frees it); 1 in *state for a missing item, 2 when the
// storage cannot be used at all (disabled, or blocked by the browser's settings).
EM_JS(char*, city_storage_read, (const char* name, int* state), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(name));
        if (value == null) {
            HEAP32[state >> 2] = 1;
            return 0;
        }
        HEAP32[state >> 2] = 0;
        var size = lengthBytesUTF8(value) + 1;
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        HEAP32[state >> 2] = 2;
        return 0;
    }
});

// 1 when written; 0 with the reason (malloc'ed) in *reason, e.g. a full quota.
EM_JS(int, city_storage_write, (const char* name, const char* text, char** reason), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        var message = String(e && e.name ? e.name + ": " + e.message : e);
        var size = lengthBytesUTF8(message) + 1;
        var out = _malloc(size);
        stringToUTF8(message, out, size);
        HEAP32[reason >> 2] = out;
        return 0;
    }
});

EM_JS(void, city_storage_remove, (const char* name), {
    try {
        window.localStorage.removeItem(UTF8ToString(name));
    } catch (e) {
    }
});

// Asks the browser to keep the site's storage under pressure (granted or not, it is only a hint).
EM_JS(void, city_storage_ask_persistence, (), {
    try {
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function(){});
    } catch (e) {
    }
});

}  // namespace

namespace engine {

std::unique_ptr<PreferencesBackend> CreateDefaultPreferencesBackend(const std::string& path) {
    city_storage_ask_persistence();
    DocumentPreferencesBackend::Slots slots;
    slots.read = [](const std::string& name, std::string& error) -> std::optional<std::string> {
        int state = 0;
        char* text = city_storage_read(name.c_str(), &state);
        if (!text) {
            if (state == 2) error = "the browser's storage cannot be used";
            return std::nullopt;
        }
        std::string value(text);
        std::free(text);
        return value;
    };
    slots.write = [](const std::string& name, const std::string& text, std::string& error) {
        char* reason = nullptr;
        if (city_storage_write(name.c_str(), text.c_str(), &reason)) return true;
        error = reason ? reason : "the browser refused the write";
        std::free(reason);
        return false;
    };
    slots.remove = [](const std::string& name) { city_storage_remove(name.c_str()); };
    return std::make_unique<DocumentPreferencesBackend>(path, std::move(slots));
}

}  // namespace engine
