/*
 * Builds a list of commands that cover consecutive runs of one index array. The last command's
 * count is brought up to date by Close, so SetState and StartCommand call it before they inspect
 * or append commands.
 */
#include "app/drawing/DrawList.h"

#include <cmath>

namespace App {

namespace {

uint8_t Channel(float v) {
    // Clamping first keeps the result within a byte; 0.5 gives 127.5, which lround takes to 128.
    return static_cast<uint8_t>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f));
}

}  // namespace

DrawColor ToDrawColor(const engine::Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

void DrawList::SetState(TextureHandle texture, bool blend) {
    Close();
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (last.texture == texture && last.blend == blend) return;
        // An unused command is retargeted instead of left empty; its firstIndex still holds since
        // no index followed it.
        if (last.indexCount == 0) {
            last.texture = texture;
            last.blend = blend;
            return;
        }
    }
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(command);
}

void DrawList::StartCommand(TextureHandle texture, bool blend) {
    Close();
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(command);
}

void DrawList::AddIndices(const int* relative, int count, int firstVertex) {
    if (commands.empty()) SetState(nullptr, true);
    for (int i = 0; i < count; ++i) indices.push_back(firstVertex + relative[i]);
    Close();
}

void DrawList::Close() {
    if (commands.empty()) return;
    DrawCommand& last = commands.back();
    // Recomputed from the start each time, so repeated calls agree: firstIndex 6 with 15 indices
    // gives 9.
    last.indexCount = static_cast<uint32_t>(indices.size()) - last.firstIndex;
}

}  // namespace App
