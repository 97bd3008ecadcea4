#include "app/player/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/drawing/DrawList.h"
#include "engine/platform/Log.h"

namespace App {

namespace {
// Every Renderer alive, so the static drawing calls find the textures of an SDL renderer.
std::vector<Renderer*>& Alive() {
    static std::vector<Renderer*> alive;
    return alive;
}
}  // namespace

Renderer::Renderer() {
    Alive().push_back(this);
}

Renderer* Renderer::Owning(SDL_Renderer* renderer) {
    for (Renderer* r : Alive())
        if (r->m_renderer == renderer) return r;
    return nullptr;
}

void Renderer::DropTextures() {
    if (m_white) SDL_DestroyTexture(m_white);
    if (m_layer) SDL_DestroyTexture(m_layer);
    for (Tint& tint : m_tints) {
        if (tint.texture) SDL_DestroyTexture(tint.texture);
        tint = {};
    }
    m_white = m_layer = nullptr;
    m_tintWidth = m_tintHeight = 0;
    m_layerWidth = m_layerHeight = 0;
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->m_window) {
        engine::Log::Error(fmt::format("[Player] Could not open a window: {}", SDL_GetError()));
        return nullptr;
    }
    // No vsync: the frame loop paces itself to the target frame rate.
    r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        engine::Log::Error(fmt::format("[Player] Could not create a renderer: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->m_renderer, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(r->m_renderer, &r->m_width, &r->m_height);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->MakeSurfaceRenderer(width, height)) return nullptr;
    return r;
}

bool Renderer::MakeSurfaceRenderer(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::Log::Error(
            fmt::format("[Player] Could not make a {}x{} surface: {}", width, height, SDL_GetError()));
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        engine::Log::Error(fmt::format("[Player] Could not create a software renderer: {}", SDL_GetError()));
        SDL_FreeSurface(surface);
        return false;
    }
    DropTextures();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = surface;
    m_renderer = renderer;
    m_width = width;
    m_height = height;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

Renderer::~Renderer() {
    Alive().erase(std::remove(Alive().begin(), Alive().end(), this), Alive().end());
    DropTextures();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
}

bool Renderer::Resize(int width, int height) {
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        const bool changed = w != m_width || h != m_height;
        m_width = w;
        m_height = h;
        return changed;
    }
    if (width == m_width && height == m_height) return false;
    return MakeSurfaceRenderer(width, height);
}

namespace {

constexpr int MaxRing() {
    return 1024;
}

// Plain colour through the white texel: the triangles' own copies of their vertices with texture
// coordinates 0, since SDL refuses a whole call when any vertex's lie outside 0..1 (and plain colour
// has none that mean anything). Kept between frames, so steady frames allocate nothing; textured
// commands borrow it too.
std::vector<SDL_Vertex>& WhiteVertices() {
    static std::vector<SDL_Vertex> scratch;
    return scratch;
}

std::vector<int>& TexturedIndices() {
    static std::vector<int> scratch;
    return scratch;
}

void SubmitRun(SDL_Renderer* renderer, SDL_Texture* white, const SDL_Vertex* vertices, int vertexCount,
               const int* indices, int count, bool opaque) {
    if (count <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (opaque) {
        SDL_RenderGeometry(renderer, nullptr, vertices, vertexCount, indices, count);
        return;
    }
    std::vector<SDL_Vertex>& scratch = WhiteVertices();
    scratch.clear();
    for (int i = 0; i < count; ++i) {
        SDL_Vertex v = vertices[indices[i]];
        v.tex_coord = {0, 0};
        scratch.push_back(v);
    }
    SDL_RenderGeometry(renderer, white, scratch.data(), count, nullptr, 0);
}

bool SameColor(const DrawVertex& a, const DrawVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Two triangles in a row that tile an upright rectangle of one colour (split along either
// diagonal). SDL's software renderer looks for such pairs itself, but only in one orientation, and
// after one it blends the rest of the call, which for plain colour means making and freeing a
// surface per triangle; filled here as a rectangle, they are cheap either way.
bool RectanglePair(const DrawList& list, const int* t, SDL_Rect& rect) {
    const DrawVertex* v[6];
    for (int i = 0; i < 6; ++i) v[i] = &list.vertices[static_cast<size_t>(t[i])];
    float x0 = v[0]->x, x1 = v[0]->x, y0 = v[0]->y, y1 = v[0]->y;
    for (int i = 1; i < 6; ++i) {
        if (!SameColor(*v[i], *v[0])) return false;
        x0 = std::min(x0, v[i]->x);
        x1 = std::max(x1, v[i]->x);
        y0 = std::min(y0, v[i]->y);
        y1 = std::max(y1, v[i]->y);
    }
    if (!(x1 > x0 && y1 > y0)) return false;
    // Every corner a corner of the box, by number: bit 0 right, bit 1 bottom.
    int corner[6];
    for (int i = 0; i < 6; ++i) {
        const bool left = v[i]->x == x0, right = v[i]->x == x1, top = v[i]->y == y0, bottom = v[i]->y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        corner[i] = (right ? 1 : 0) | (bottom ? 2 : 0);
    }
    // Each triangle three different corners, and the two share a diagonal (corners 0 and 3, or 1 and 2).
    int masks[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i) masks[k] |= 1 << corner[3 * k + i];
    const auto bits = [](int m) { return (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1) + ((m >> 3) & 1); };
    if (bits(masks[0]) != 3 || bits(masks[1]) != 3) return false;
    const int shared = masks[0] & masks[1];
    if (shared != 0b1001 && shared != 0b0110) return false;
    // The pixels the two triangles would cover: the rasteriser cuts vertices to whole pixels first.
    const int left = static_cast<int>(x0), right = static_cast<int>(x1);
    const int top = static_cast<int>(y0), bottom = static_cast<int>(y1);
    rect = {left, top, right - left, bottom - top};
    return true;
}

// Whether SDL's software renderer would take the triangle `cur` after `prev` for the other half of
// an upright rectangle: they share exactly two corners, and its own test (which also passes slivers
// and pairs that are no rectangle) finds the two others on a rectangle's corners, all of one colour.
// It then fills that as a rectangle and blends the rest of the call, which for plain colour makes
// and frees a surface per triangle; such a pair is handed over in two calls instead.
bool SdlWouldPair(const DrawList& list, const int* prev, const int* cur) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2];
    if (shared != 2) return false;
    const auto v = [&](int k) -> const DrawVertex& { return list.vertices[static_cast<size_t>(k)]; };
    const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
    const auto upLeft = [&](int a, int b) { return v(a).x <= v(b).x && v(a).y <= v(b).y; };
    const auto downRight = [&](int a, int b) { return v(a).x >= v(b).x && v(a).y >= v(b).y; };
    const int a = upLeft(k0, k1) ? (upLeft(k0, k2) ? k0 : k2) : (upLeft(k1, k2) ? k1 : k2);
    const int b = downRight(k0, k1) ? (downRight(k0, k2) ? k0 : k2) : (downRight(k1, k2) ? k1 : k2);
    const auto other = [&](const int* t) {
        return t[0] != a && t[0] != b ? t[0] : (t[1] != a && t[1] != b ? t[1] : t[2]);
    };
    const int c = other(cur), c2 = other(prev);
    const auto corner = [&](int k) {
        return (v(a).x == v(k).x && v(b).y == v(k).y) || (v(a).y == v(k).y && v(b).x == v(k).x);
    };
    return corner(c) && corner(c2) && SameColor(v(a), v(b)) && SameColor(v(a), v(c)) &&
           SameColor(v(a), v(c2));
}

// Fans of one colour over a convex polygon (a disc, a rounded panel, its shadow) cut again into
// triangles that go across the polygon from top to bottom. Both cover the same pixels, but the
// software rasteriser walks each triangle's whole box, and a fan's thin slivers have boxes about
// as big as the polygon each. Other triangles are kept as they are; the list is kept between calls.
std::vector<int>& ScratchIndices() {
    static std::vector<int> scratch;
    return scratch;
}

// The fan starting at t: triangles (a, b, b+1), (a, b+1, b+2), ...; its length in triangles.
int FanLength(const int* indices, int count, int t) {
    const int a = indices[t];
    int n = 0;
    while (t + 3 * n + 2 < count && indices[t + 3 * n] == a && indices[t + 3 * n + 1] == indices[t + 1] + n &&
           indices[t + 3 * n + 2] == indices[t + 1] + n + 1)
        ++n;
    return n;
}

bool ConvexOneColour(const DrawList& list, const int* ring, int k) {
    const DrawVertex& first = list.vertices[static_cast<size_t>(ring[0])];
    int sign = 0;
    for (int i = 0; i < k; ++i) {
        const DrawVertex& p = list.vertices[static_cast<size_t>(ring[i])];
        const DrawVertex& q = list.vertices[static_cast<size_t>(ring[(i + 1) % k])];
        const DrawVertex& r = list.vertices[static_cast<size_t>(ring[(i + 2) % k])];
        if (!SameColor(p, first)) return false;
        const float cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
        if (cross > 1e-4f || cross < -1e-4f) {
            const int s = cross > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return false;
            sign = s;
        }
    }
    return true;
}

void AcrossFromTop(const DrawList& list, const int* ring, int k, std::vector<int>& out) {
    const auto y = [&](int i) { return list.vertices[static_cast<size_t>(ring[i])].y; };
    int top = 0;
    for (int i = 1; i < k; ++i)
        if (y(i) < y(top)) top = i;
    const auto next = [&](int i) { return (i + 1) % k; };
    const auto prev = [&](int i) { return (i + k - 1) % k; };
    int i = next(top), j = prev(top);
    out.insert(out.end(), {ring[top], ring[i], ring[j]});
    while (next(i) != j) {
        if (y(next(i)) <= y(prev(j))) {
            out.insert(out.end(), {ring[i], ring[next(i)], ring[j]});
            i = next(i);
        } else {
            out.insert(out.end(), {ring[i], ring[prev(j)], ring[j]});
            j = prev(j);
        }
    }
}

// The command's indices with its convex one-colour fans cut across; `count` in and out.
const int* Untangled(const DrawList& list, const int* indices, int& count) {
    constexpr int kMinFan = 4;  // shorter fans gain nothing
    std::vector<int>& out = ScratchIndices();
    out.clear();
    bool changed = false;
    int ring[MaxRing()];
    for (int t = 0; t + 2 < count;) {
        const int n = FanLength(indices, count, t);
        if (n >= kMinFan && n + 2 <= MaxRing()) {
            ring[0] = indices[t];
            for (int i = 0; i <= n; ++i) ring[i + 1] = indices[t + 1] + i;
            if (ConvexOneColour(list, ring, n + 2)) {
                AcrossFromTop(list, ring, n + 2, out);
                t += 3 * n;
                changed = true;
                continue;
            }
        }
        out.insert(out.end(), {indices[t], indices[t + 1], indices[t + 2]});
        t += 3;
    }
    if (!changed) return indices;
    count = static_cast<int>(out.size());
    return out.data();
}

// A textured command with its own copy of the vertices it uses. SDL checks the texture
// coordinates of every vertex it is given and draws nothing of the call when one lies outside
// 0..1, so handed the whole list, one stray coordinate anywhere (a polygon's stroke, a radial
// fill's float error) would take every text and icon of the frame with it. Its own coordinates
// are held to 0..1, which is where a texture ends anyway.
void SubmitTextured(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                    const int* indices, int count) {
    if (count <= 0) return;
    int lo = indices[0], hi = indices[0];
    for (int i = 1; i < count; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    std::vector<SDL_Vertex>& own = WhiteVertices();
    own.assign(vertices + lo, vertices + hi + 1);
    for (SDL_Vertex& v : own) {
        v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
        v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
    }
    std::vector<int>& rebased = TexturedIndices();
    rebased.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) rebased[static_cast<size_t>(i)] = indices[i] - lo;
    SDL_RenderGeometry(renderer, texture, own.data(), static_cast<int>(own.size()), rebased.data(), count);
}

}  // namespace

// The shared vertices are laid out as SDL's, so they go over as they are.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

void Renderer::Submit(SDL_Renderer* renderer, const DrawList& list, size_t first, size_t end) {
    if (list.vertices.empty()) return;
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    const int vertexCount = static_cast<int>(list.vertices.size());
    SDL_Texture* white = nullptr;
    if (Renderer* owner = Owning(renderer)) {
        if (!owner->m_white) {
            // One white texel: texture (u, v) = (0, 0) everywhere samples it, tinted by the vertices.
            owner->m_white =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            const uint32_t texel = 0xFFFFFFFFu;
            if (owner->m_white) {
                SDL_UpdateTexture(owner->m_white, nullptr, &texel, 4);
                SDL_SetTextureBlendMode(owner->m_white, SDL_BLENDMODE_BLEND);
            }
        }
        white = owner->m_white;
    }
    end = std::min(end, list.commands.size());
    for (size_t i = first; i < end; ++i) {
        const DrawCommand& command = list.commands[i];
        if (command.indexCount == 0) continue;
        auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(command.texture));
        const int* indices = list.indices.data() + command.firstIndex;
        int count = static_cast<int>(command.indexCount);
        if (!texture && white) indices = Untangled(list, indices, count);
        if (texture) {
            SDL_SetRenderDrawBlendMode(renderer, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SubmitTextured(renderer, texture, vertices, indices, count);
            continue;
        }
        if (!white) {
            SDL_SetRenderDrawBlendMode(renderer, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(renderer, nullptr, vertices, vertexCount, indices, count);
            continue;
        }
        // Plain colour, in order: rectangles of one colour are filled as rectangles (as SDL would),
        // other triangles that are opaque go straight into the target (blending them gives the same
        // pixels), and the see-through rest are tinted white texels. No triangle is left for SDL's
        // own fallback, which makes and frees a surface per triangle; an opaque command takes the
        // same way, since after one rectangle of its own finding SDL blends the rest of the call.
        const auto opaque = [&](int t) {
            return list.vertices[static_cast<size_t>(indices[t])].a == 255 &&
                   list.vertices[static_cast<size_t>(indices[t + 1])].a == 255 &&
                   list.vertices[static_cast<size_t>(indices[t + 2])].a == 255;
        };
        int runStart = 0;
        bool runOpaque = false;
        const auto flush = [&](int stop) {
            SubmitRun(renderer, white, vertices, vertexCount, indices + runStart, stop - runStart, runOpaque);
        };
        SDL_Rect rect;
        for (int t = 0; t + 2 < count;) {
            if (t + 5 < count && RectanglePair(list, indices + t, rect)) {
                flush(t);
                const DrawVertex& v = list.vertices[static_cast<size_t>(indices[t])];
                constexpr int kBigRect = 256 * 256;  // smaller ones fill faster than a picture is set up
                const bool big = v.a != 255 && rect.w > 0 && rect.h > 0 && rect.w * rect.h >= kBigRect;
                if (!big || !BlendRect(renderer, rect, v.r, v.g, v.b, v.a)) {
                    SDL_SetRenderDrawBlendMode(renderer,
                                               v.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer, v.r, v.g, v.b, v.a);
                    if (rect.w > 0 && rect.h > 0) SDL_RenderFillRect(renderer, &rect);
                }
                t += 6;
                runStart = t;
                continue;
            }
            if (t == runStart) {
                runOpaque = opaque(t);
            } else if (opaque(t) != runOpaque ||
                       (runOpaque && SdlWouldPair(list, indices + t - 3, indices + t))) {
                flush(t);
                runStart = t;
                runOpaque = opaque(t);
            }
            t += 3;
        }
        flush(count - count % 3);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SDL_Texture* Renderer::LayerTexture(SDL_Renderer* renderer, int width, int height, uint64_t& generation) {
    Renderer* owner = Owning(renderer);
    if (!owner || width <= 0 || height <= 0) return nullptr;
    if (!owner->m_layer || owner->m_layerWidth != width || owner->m_layerHeight != height) {
        if (owner->m_layer) SDL_DestroyTexture(owner->m_layer);
        owner->m_layer =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        owner->m_layerWidth = width;
        owner->m_layerHeight = height;
        ++owner->m_layerGeneration;
        if (owner->m_layer) SDL_SetTextureBlendMode(owner->m_layer, SDL_BLENDMODE_NONE);
    }
    generation = owner->m_layerGeneration;
    return owner->m_layer;
}

bool Renderer::BlendRect(SDL_Renderer* renderer, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a) {
    Renderer* owner = Owning(renderer);
    if (!owner) return false;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    // Without an alpha channel in the picture, the one alpha is the modulation: SDL's fast blend.
    const uint32_t colour = 0xFF000000u | uint32_t{b} << 16 | uint32_t{g} << 8 | r;
    if (owner->m_tintWidth != width || owner->m_tintHeight != height) {
        for (Tint& tint : owner->m_tints) {
            if (tint.texture) SDL_DestroyTexture(tint.texture);
            tint = {};
        }
        owner->m_tintWidth = width;
        owner->m_tintHeight = height;
    }
    Tint* tint = nullptr;
    for (Tint& t : owner->m_tints)
        if (t.texture && t.colour == colour) tint = &t;
    if (!tint) {
        // An empty place, or the one used longest ago.
        tint = &owner->m_tints[0];
        for (Tint& t : owner->m_tints)
            if (!t.texture || (tint->texture && t.used < tint->used)) tint = &t;
        if (!tint->texture) {
            tint->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC,
                                              width, height);
            if (!tint->texture) return false;
            SDL_SetTextureBlendMode(tint->texture, SDL_BLENDMODE_BLEND);
        }
        owner->m_tintPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
        if (SDL_UpdateTexture(tint->texture, nullptr, owner->m_tintPixels.data(), width * 4) != 0) {
            SDL_DestroyTexture(tint->texture);
            *tint = {};
            return false;
        }
        tint->colour = colour;
    }
    tint->used = ++owner->m_tintUses;
    const SDL_Rect screen{0, 0, width, height};
    SDL_Rect part;
    if (!SDL_IntersectRect(&rect, &screen, &part)) return true;
    SDL_SetTextureAlphaMod(tint->texture, a);
    return SDL_RenderCopy(renderer, tint->texture, &part, &part) == 0;
}

uint64_t Renderer::LayerDrawn(SDL_Renderer* renderer) {
    Renderer* owner = Owning(renderer);
    return owner ? ++owner->m_layerGeneration : 0;
}

void Renderer::Present() {
    SDL_RenderPresent(m_renderer);
}

bool Renderer::SavePng(const std::string& path) const {
    SDL_Surface* shot = m_surface;
    SDL_Surface* owned = nullptr;
    if (!shot) {
        owned = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!owned || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, owned->pixels,
                                           owned->pitch) != 0) {
            engine::Log::Error(
                fmt::format("[Player] Could not read the screen for '{}': {}", path, SDL_GetError()));
            if (owned) SDL_FreeSurface(owned);
            return false;
        }
        shot = owned;
    } else {
        SDL_RenderFlush(m_renderer);
    }
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        engine::Log::Error(fmt::format("[Player] Could not write screenshot '{}': {}", path, IMG_GetError()));
    if (owned) SDL_FreeSurface(owned);
    return ok;
}

uint32_t Renderer::PixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    SDL_RenderFlush(m_renderer);
    const auto* row =
        static_cast<const uint8_t*>(m_surface->pixels) + static_cast<ptrdiff_t>(y) * m_surface->pitch;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace App
