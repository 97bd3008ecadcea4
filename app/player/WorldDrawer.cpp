/*
 * Draws the world, keeping the ground, which comes first in the mesh's draw list, as a picture in
 * the renderer's layer texture. Draw compares the new ground with the copy KeepGround took when
 * the layer was last drawn. If they differ, MeasurePieces gives each piece a hash and a pixel box,
 * and ChangedBoxes decides whether redrawing a few boxes is enough. The layer is then copied to
 * the target and the remaining commands go on top. The kept copies, pieces and generation describe
 * the layer's picture and must change together with it.
 */
#include "app/player/WorldDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/player/Renderer.h"

namespace App {

namespace {

template <class T>
bool SameBytes(const T* a, const T* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

// Takes the end of the last ground command as the count: one starting at index 600 with 36 indices
// gives 636. This needs the ground's indices to lie at the front of the list, in command order.
size_t GroundIndexCount(const DrawList& list, size_t commands) {
    return commands == 0 ? 0
                         : list.commands[commands - 1].firstIndex + list.commands[commands - 1].indexCount;
}

uint64_t Mix(uint64_t h, uint32_t word) {
    return (h ^ word) * 0x100000001b3ull;
}

}  // namespace

void WorldDrawer::MeasurePieces(const DrawList& list, int width, int height) {
    const std::vector<WorldMesh::Span>& spans = m_mesh.groundSpans();
    m_pieces.resize(spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        const WorldMesh::Span& span = spans[i];
        // Indices are hashed relative to the span's first vertex, so index 1002 in a span starting
        // at 1000 counts as 2. The same piece then keeps its hash when others before it come or
        // go.
        uint64_t h = 0xcbf29ce484222325ull;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (uint32_t v = span.firstVertex; v < span.firstVertex + span.vertexCount; ++v) {
            const DrawVertex& d = list.vertices[v];
            uint32_t words[5];
            static_assert(sizeof words == sizeof d);
            std::memcpy(words, &d, sizeof d);
            for (uint32_t w : words) h = Mix(h, w);
            x0 = std::min(x0, d.x);
            y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x);
            y1 = std::max(y1, d.y);
        }
        // The shape of the piece too, not only its corners.
        for (uint32_t k = span.firstIndex; k < span.firstIndex + span.indexCount; ++k)
            h = Mix(h, static_cast<uint32_t>(list.indices[k]) - span.firstVertex);
        Piece& piece = m_pieces[i];
        piece.hash = h;
        // Whole pixels around the corners, a pixel of margin for the rasteriser's rounding, held to
        // the screen (a piece may reach far beyond it).
        const auto clampX = [&](float x) { return static_cast<int>(std::clamp(x, -1.0f, width + 1.0f)); };
        const auto clampY = [&](float y) { return static_cast<int>(std::clamp(y, -1.0f, height + 1.0f)); };
        // The far edges are exclusive: corners at 10.4 and 20.2 give 9 and 23, so pixels 9 to 22
        // are covered. Clamping comes before the cast because a float too large for int has no
        // defined conversion.
        piece.x0 = std::max(0, clampX(std::floor(x0)) - 1);
        piece.y0 = std::max(0, clampY(std::floor(y0)) - 1);
        piece.x1 = std::min(width, clampX(std::ceil(x1)) + 2);
        piece.y1 = std::min(height, clampY(std::ceil(y1)) + 2);
        if (!(x1 >= x0 && y1 >= y0)) piece.x0 = piece.y0 = piece.x1 = piece.y1 = 0;
    }
}

void WorldDrawer::AddBox(const Piece& piece) {
    const Box box{piece.x0, piece.y0, piece.x1, piece.y1};
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
    const auto merged = [](const Box& a, const Box& b) {
        return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    if (m_boxCount < kMaxBoxes) {
        // Inside one already: nothing to add.
        for (int i = 0; i < m_boxCount; ++i)
            if (merged(m_boxes[i], box).Area() == m_boxes[i].Area()) return;
        m_boxes[m_boxCount++] = box;
        return;
    }
    // Into the box that grows least by it.
    int best = 0;
    // With boxes spanning x 0 to 10 and 100 to 110, all 10 high, a new one from 12 to 14 grows the
    // first by 40 pixels and the second by 880, so it joins the first. A box already inside
    // another grows it by 0 and changes nothing.
    int64_t growth = INT64_MAX;
    for (int i = 0; i < m_boxCount; ++i) {
        const int64_t g = merged(m_boxes[i], box).Area() - m_boxes[i].Area();
        if (g < growth) {
            growth = g;
            best = i;
        }
    }
    m_boxes[best] = merged(m_boxes[best], box);
}

bool WorldDrawer::ChangedBoxes(int width, int height) {
    // Pieces present in both frames are paired by what they draw; the unpaired ones, gone or new,
    // are what changed. A pixel none of them touches shows the same pieces in the same order (checked
    // below) so it keeps its colour.
    const auto byHash = [](const std::vector<Piece>& pieces, std::vector<uint32_t>& order) {
        order.resize(pieces.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return pieces[a].hash < pieces[b].hash; });
    };
    byHash(m_keptPieces, m_keptOrder);
    byHash(m_pieces, m_order);
    m_keptMatched.assign(m_keptPieces.size(), 0);
    m_matched.assign(m_pieces.size(), 0);
    // Walks both sorted orders together and pairs equal hashes one to one, so duplicates are not
    // paired twice. Kept hashes 5, 5, 9 against new 5, 7, 9 pair one 5 and the 9, leaving a kept 5
    // and the new 7 as changes.
    for (size_t i = 0, j = 0; i < m_keptOrder.size() && j < m_order.size();) {
        const uint64_t a = m_keptPieces[m_keptOrder[i]].hash, b = m_pieces[m_order[j]].hash;
        if (a == b) {
            m_keptMatched[m_keptOrder[i++]] = 1;
            m_matched[m_order[j++]] = 1;
        } else if (a < b) {
            ++i;
        } else {
            ++j;
        }
    }
    // The pieces kept keep their order, or a pixel under two of them could change.
    for (size_t i = 0, j = 0;; ++i, ++j) {
        while (i < m_keptPieces.size() && !m_keptMatched[i]) ++i;
        while (j < m_pieces.size() && !m_matched[j]) ++j;
        if (i == m_keptPieces.size() || j == m_pieces.size()) {
            if (i != m_keptPieces.size() || j != m_pieces.size()) return false;
            break;
        }
        // Kept pieces A, B that now come as B, A are all paired by hash but fail here, and the
        // caller redraws the whole layer.
        if (m_keptPieces[i].hash != m_pieces[j].hash) return false;
    }
    // Pieces that are gone need their boxes as much as new ones: the place they left has to be
    // painted again.
    m_boxCount = 0;
    for (size_t i = 0; i < m_keptPieces.size(); ++i)
        if (!m_keptMatched[i]) AddBox(m_keptPieces[i]);
    for (size_t j = 0; j < m_pieces.size(); ++j)
        if (!m_matched[j]) AddBox(m_pieces[j]);
    // Past half the screen the whole layer costs about as much.
    int64_t area = 0;
    for (int i = 0; i < m_boxCount; ++i) area += m_boxes[i].Area();
    // Overlapping boxes count twice, so the estimate errs towards a full redraw. At 800 by 600 the
    // limit is 240000 pixels.
    return area * 2 <= int64_t{width} * height;
}

bool WorldDrawer::GroundUnchanged(const DrawList& list, const DrawColor& clear) const {
    const size_t commands = m_mesh.groundCommandCount();
    const size_t vertices = m_mesh.groundVertexCount();
    const size_t indices = GroundIndexCount(list, commands);
    // The counts are compared first, so that the loop and the byte comparison below stay within
    // the kept arrays.
    if (std::memcmp(&clear, &m_groundClear, sizeof clear) != 0 || commands != m_groundCommands.size() ||
        vertices != m_groundVertices.size() || indices != m_groundIndices.size())
        return false;
    for (size_t i = 0; i < commands; ++i) {
        const DrawCommand& a = list.commands[i];
        const DrawCommand& b = m_groundCommands[i];
        if (a.texture != b.texture || a.blend != b.blend || a.firstIndex != b.firstIndex ||
            a.indexCount != b.indexCount)
            return false;
    }
    return SameBytes(list.vertices.data(), m_groundVertices.data(), vertices) &&
           SameBytes(list.indices.data(), m_groundIndices.data(), indices);
}

void WorldDrawer::KeepGround(const DrawList& list, const DrawColor& clear) {
    const size_t commands = m_mesh.groundCommandCount();
    m_groundClear = clear;
    m_groundCommands.assign(list.commands.begin(),
                            list.commands.begin() + static_cast<std::ptrdiff_t>(commands));
    m_groundVertices.assign(list.vertices.begin(),
                            list.vertices.begin() + static_cast<std::ptrdiff_t>(m_mesh.groundVertexCount()));
    m_groundIndices.assign(
        list.indices.begin(),
        list.indices.begin() + static_cast<std::ptrdiff_t>(GroundIndexCount(list, commands)));
}

void WorldDrawer::Draw(SDL_Renderer* renderer, int width, int height) {
    const DrawList& list = m_mesh.Build(width, height);
    const DrawColor clear = ToDrawColor(m_mesh.clearColor());
    const size_t ground = m_mesh.groundCommandCount();
    uint64_t generation = 0;
    SDL_Texture* layer = ground > 0 ? Renderer::LayerTexture(renderer, width, height, generation) : nullptr;
    // Only an unchanged generation shows that the layer still holds what was drawn here last;
    // without that, an equal list says nothing about its picture.
    const bool kept =
        layer && generation == m_layerGeneration && width == m_layerWidth && height == m_layerHeight;
    if (layer && (!kept || !GroundUnchanged(list, clear))) {
        MeasurePieces(list, width, height);
        // ChangedBoxes compares with m_keptPieces, which helps only while the layer still shows
        // them. A new clear colour can show wherever no piece covers it, so it calls for a full
        // redraw.
        const bool partly =
            kept && std::memcmp(&clear, &m_groundClear, sizeof clear) == 0 && ChangedBoxes(width, height);
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, layer) == 0) {
            if (partly) {
                for (int i = 0; i < m_boxCount; ++i) {
                    const Box& b = m_boxes[i];
                    const SDL_Rect rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
                    // The whole ground is submitted for each box and the clip holds it to that
                    // box. The background is filled as a rectangle because SDL_RenderClear ignores
                    // the clip and would wipe the pixels being kept.
                    SDL_RenderSetClipRect(renderer, &rect);
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
                    SDL_RenderFillRect(renderer, &rect);
                    Renderer::Submit(renderer, list, 0, ground);
                }
                SDL_RenderSetClipRect(renderer, nullptr);
                ++m_groundPartialRedraws;
            } else {
                SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
                SDL_RenderClear(renderer);
                Renderer::Submit(renderer, list, 0, ground);
            }
            SDL_SetRenderTarget(renderer, target);
            KeepGround(list, clear);
            m_keptPieces.swap(m_pieces);
            // Drawing moves the generation on, so the new value must be stored, or the next frame
            // would not recognise the layer and would redraw all of it.
            m_layerGeneration = Renderer::LayerDrawn(renderer);
            m_layerWidth = width;
            m_layerHeight = height;
            ++m_groundRedraws;
        } else {
            layer = nullptr;  // this renderer cannot draw into a texture: draw everything each frame
        }
    }
    if (layer) {
        SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        Renderer::Submit(renderer, list, ground);
        return;
    }
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
    Renderer::Submit(renderer, list);
}

}  // namespace App
