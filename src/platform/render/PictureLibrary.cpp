#include "platform/render/PictureLibrary.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>

#include <stb/stb_rect_pack.h>
#include <glm/glm.hpp>

#include "platform/ui/UITextureRegistry.h"
#include "platform/ui/sprites/SpriteGenerator.h"

namespace eng {
namespace {

using Shape = SpriteGenerator::Shape;

// A white picture whose alpha is `coverage` of the point in -1..1 (y down), four samples a pixel so
// hard edges come out anti-aliased. `shade` (optional) darkens the white: 1 keeps it, 0 is black.
PixelImage WhiteByCoverage(int size, const std::function<float(glm::vec2)>& coverage,
                           const std::function<float(glm::vec2)>& shade = {}) {
    PixelImage img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const float inv = 2.0f / static_cast<float>(size);
    const glm::vec2 offsets[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float a = 0.0f;
            for (glm::vec2 o : offsets) {
                const glm::vec2 p((static_cast<float>(x) + o.x) * inv - 1.0f,
                                  (static_cast<float>(y) + o.y) * inv - 1.0f);
                a += std::clamp(coverage(p), 0.0f, 1.0f);
            }
            std::uint8_t* px = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                            static_cast<std::size_t>(x)) *
                                           4];
            px[3] = static_cast<std::uint8_t>(std::lround(a * 0.25f * 255.0f));
            if (shade) {
                const glm::vec2 centre((static_cast<float>(x) + 0.5f) * inv - 1.0f,
                                       (static_cast<float>(y) + 0.5f) * inv - 1.0f);
                const auto v =
                    static_cast<std::uint8_t>(std::lround(std::clamp(shade(centre), 0.0f, 1.0f) * 255.0f));
                px[0] = px[1] = px[2] = v;
            }
        }
    }
    return img;
}

// 1 inside, 0 outside, a ramp of `soft` (in -1..1 units) across the edge of a signed distance.
float Edge(float distance, float soft) {
    return std::clamp(0.5f - distance / soft, 0.0f, 1.0f);
}

float SoftDot(glm::vec2 p) {
    const float r = glm::length(p);
    // A smooth bell that reaches zero at the rim, so scaled-up sprites never show a square edge.
    const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Spark(glm::vec2 p) {
    // Four thin rays on a bright core: |x|^k + |y|^k shapes give the star's concave sides.
    const float ax = std::abs(p.x), ay = std::abs(p.y);
    const float rays = std::pow(std::pow(ax, 0.45f) + std::pow(ay, 0.45f), 1.0f / 0.45f);
    const float star = std::clamp(1.0f - rays, 0.0f, 1.0f);
    const float core = std::clamp(1.0f - glm::length(p) * 2.2f, 0.0f, 1.0f);
    return std::min(1.0f, star * star + core * core);
}

float Puff(glm::vec2 p) {
    // A few overlapping soft lobes make a cloud that does not read as a perfect circle.
    const glm::vec3 lobes[] = {{0.0f, 0.05f, 0.62f},
                               {-0.34f, 0.16f, 0.42f},
                               {0.33f, 0.18f, 0.44f},
                               {-0.12f, -0.3f, 0.42f},
                               {0.22f, -0.24f, 0.38f}};
    float a = 0.0f;
    for (const glm::vec3& l : lobes) {
        const float d = glm::length(p - glm::vec2(l.x, l.y)) / (l.z * 1.45f);
        const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
        a = std::max(a, t * t * (3.0f - 2.0f * t));
    }
    return a;
}

float Ring(glm::vec2 p, int size) {
    // A line about 6% of the diameter thick just inside the rim, with a faint fill inside.
    const float pixel = 2.0f / static_cast<float>(size);
    const float r = glm::length(p);
    const float line = Edge(std::abs(r - 0.9f) - 0.05f, pixel * 1.5f);
    const float fill = 0.22f * Edge(r - 0.9f, pixel * 1.5f);
    return std::max(line, fill);
}

struct Entry {
    std::string name;
    PictureLibrary::Maker maker;
    int uiSize = 128;
};

SpriteGenerator::Sprite Plain(PixelImage image) {
    SpriteGenerator::Sprite sprite;
    sprite.image = std::move(image);
    return sprite;
}

// The catalogue, filled with the engine's own pictures on first use.
struct Catalogue {
    std::mutex mutex;
    std::vector<Entry> entries;

    Catalogue() {
        // Window pieces are nine-sliced, so 96 holds their corners; the circle also makes the full-screen
        // loading wipe and must stay smooth that large; a flat square needs no pixels to speak of.
        for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
            const auto shape = static_cast<Shape>(i);
            const std::string name(SpriteGenerator::Name(shape));
            int size = 128;
            if (name == "panel" || name == "progress_frame" || name == "progress_fill") size = 96;
            if (name == "circle") size = 256;
            if (name == "white_square") size = 8;
            entries.push_back({name, [shape](int n) { return SpriteGenerator::Generate(shape, n); }, size});
        }
        entries.push_back({"soft_dot", [](int n) { return Plain(WhiteByCoverage(n, SoftDot)); }, 128});
        entries.push_back({"spark", [](int n) { return Plain(WhiteByCoverage(n, Spark)); }, 128});
        // Lit from above: the underside of the cloud a little darker, so a tinted puff has some volume.
        entries.push_back({"puff",
                           [](int n) {
                               return Plain(WhiteByCoverage(n, Puff, [](glm::vec2 p) {
                                   return 1.0f - 0.2f * std::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f);
                               }));
                           },
                           128});
        entries.push_back(
            {"ring", [](int n) { return Plain(WhiteByCoverage(n, [n](glm::vec2 p) { return Ring(p, n); })); },
             128});
    }
};

Catalogue& Pictures() {
    static Catalogue catalogue;
    return catalogue;
}

std::optional<Entry> Find(std::string_view name) {
    Catalogue& c = Pictures();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const Entry& e : c.entries)
        if (e.name == name) return e;
    return std::nullopt;
}

struct Piece {
    std::string name;
    PixelImage image;
    glm::vec4 border{0.0f};
    glm::ivec2 at{0};  // top-left of the picture in the atlas
};

// Every picture of `entries` drawn and packed into one atlas; touches nothing shared, so it runs on a
// worker thread.
struct Sheet {
    std::vector<Piece> pieces;
    int width = 0, height = 0;
    std::vector<std::uint8_t> atlas;
};

Sheet BuildSheet(const std::vector<Entry>& entries) {
    Sheet sheet;
    for (const Entry& e : entries) {
        Piece piece;
        piece.name = e.name;
        SpriteGenerator::Sprite sprite = e.maker(std::clamp(e.uiSize, 4, 1024));
        // The registry's borders run left, bottom, right, top.
        piece.border =
            glm::vec4(sprite.border.left, sprite.border.bottom, sprite.border.right, sprite.border.top);
        piece.image = std::move(sprite.image);
        sheet.pieces.push_back(std::move(piece));
    }
    if (sheet.pieces.empty()) return sheet;

    // One atlas for all of them, so a screen of panels and icons draws in few batches, packed tight
    // (skyline, tallest first: smaller pictures stack beside a large one instead of leaving a shelf's
    // height empty above them; a third less texture than shelves). Each picture gets a gutter of its own
    // edge pixels, so filtering and mipmaps never mix in a neighbour.
    constexpr int kGutter = 4;
    int width = 1024;  // wider only for a picture that would not fit with its gutters
    int room = 0;      // any packing fits in the pictures' summed heights (one above the other)
    std::vector<stbrp_rect> rects(sheet.pieces.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sheet.pieces[i].image.width + 2 * kGutter;
        rects[i].h = sheet.pieces[i].image.height + 2 * kGutter;
        width = std::max(width, rects[i].w);
        room += rects[i].h;
    }
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context packer;
    stbrp_init_target(&packer, width, room, nodes.data(), width);
    stbrp_pack_rects(&packer, rects.data(), static_cast<int>(rects.size()));
    int height = 0;
    for (const stbrp_rect& r : rects) {
        assert(r.was_packed && "a column of every picture always fits");
        sheet.pieces[static_cast<std::size_t>(r.id)].at = {r.x + kGutter, r.y + kGutter};
        height = std::max(height, r.y + r.h);
    }
    sheet.width = width;
    sheet.height = height;
    sheet.atlas.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 0);
    for (const Piece& p : sheet.pieces) {
        const PixelImage& img = p.image;
        for (int dy = -kGutter; dy < img.height + kGutter; ++dy) {
            const int sy = std::clamp(dy, 0, img.height - 1);
            for (int dx = -kGutter; dx < img.width + kGutter; ++dx) {
                const int sx = std::clamp(dx, 0, img.width - 1);
                const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(img.width) +
                                          static_cast<std::size_t>(sx)) *
                                         4;
                const std::size_t to =
                    (static_cast<std::size_t>(p.at.y + dy) * static_cast<std::size_t>(sheet.width) +
                     static_cast<std::size_t>(p.at.x + dx)) *
                    4;
                std::copy_n(&img.pixels[from], 4, &sheet.atlas[to]);
            }
        }
    }
    // The atlas holds the pixels now; the single pictures are not needed any more.
    for (Piece& p : sheet.pieces) {
        p.image.pixels.clear();
        p.image.pixels.shrink_to_fit();
    }
    return sheet;
}

void InstallSheet(Sheet sheet, UITextureRegistry& registry) {
    if (sheet.pieces.empty()) return;
    // A fresh name each time, so sprites registered by an earlier call keep their pixels.
    std::string atlasName = "generated_sprites";
    for (int n = 2; registry.FindTexture(atlasName) != 0; ++n)
        atlasName = "generated_sprites_" + std::to_string(n);
    const UITextureId texture = registry.AddTexture(atlasName, sheet.width, sheet.height,
                                                    UITextureRegistry::Format::RGBA8, std::move(sheet.atlas));
    if (texture == 0) return;
    for (const Piece& p : sheet.pieces) {
        // Art the game registered while the sheet was drawn wins, as it would have before.
        if (registry.FindSprite(p.name) != 0) continue;
        registry.AddSprite(p.name, texture, glm::ivec4(p.at.x, p.at.y, p.image.width, p.image.height),
                           p.border);
    }
}

std::vector<Entry> Missing(const UITextureRegistry* registry, const std::vector<std::string>& except = {}) {
    Catalogue& c = Pictures();
    std::lock_guard<std::mutex> lock(c.mutex);
    std::vector<Entry> out;
    for (const Entry& e : c.entries) {
        if (registry != nullptr && registry->FindSprite(e.name) != 0) continue;
        if (std::find(except.begin(), except.end(), e.name) != except.end()) continue;
        out.push_back(e);
    }
    return out;
}

// The sheet being drawn on a worker, and the names it covers.
struct PendingSheet {
    std::mutex mutex;
    std::future<Sheet> sheet;
    std::vector<std::string> names;
};

PendingSheet& Pending() {
    static PendingSheet pending;
    return pending;
}

}  // namespace

void PictureLibrary::Add(std::string name, Maker maker, int uiSize) {
    Catalogue& c = Pictures();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (Entry& e : c.entries) {
        if (e.name == name) {
            e.maker = std::move(maker);
            e.uiSize = uiSize;
            return;
        }
    }
    c.entries.push_back({std::move(name), std::move(maker), uiSize});
}

std::vector<std::string> PictureLibrary::Names() {
    Catalogue& c = Pictures();
    std::lock_guard<std::mutex> lock(c.mutex);
    std::vector<std::string> names;
    for (const Entry& e : c.entries) names.push_back(e.name);
    return names;
}

std::optional<PixelImage> PictureLibrary::Generate(std::string_view name, int size) {
    const std::optional<Entry> entry = Find(name);
    if (!entry) return std::nullopt;
    return entry->maker(std::clamp(size, 4, 1024)).image;
}

int PictureLibrary::UISize(std::string_view name) {
    const std::optional<Entry> entry = Find(name);
    return entry ? entry->uiSize : 128;
}

void PictureLibrary::RegisterUISprites(UITextureRegistry& registry) {
    InstallSheet(BuildSheet(Missing(&registry)), registry);
}

void PictureLibrary::StartUISprites() {
    PendingSheet& pending = Pending();
    std::lock_guard<std::mutex> lock(pending.mutex);
    if (pending.sheet.valid()) return;
    std::vector<Entry> entries = Missing(nullptr);
    pending.names.clear();
    for (const Entry& e : entries) pending.names.push_back(e.name);
    pending.sheet =
        std::async(std::launch::async, [entries = std::move(entries)] { return BuildSheet(entries); });
}

void PictureLibrary::InstallUISprites(UITextureRegistry& registry) {
    PendingSheet& pending = Pending();
    std::vector<std::string> covered;
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        if (pending.sheet.valid()) {
            InstallSheet(pending.sheet.get(), registry);
            covered = std::move(pending.names);
            pending.names.clear();
        }
    }
    // Pictures added after the start (or everything, without one).
    InstallSheet(BuildSheet(Missing(&registry, covered)), registry);
}

}  // namespace eng
