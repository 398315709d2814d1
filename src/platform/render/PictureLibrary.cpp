#include "platform/render/PictureLibrary.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <mutex>

#include <stb/stb_rect_pack.h>
#include <glm/glm.hpp>

#include "platform/base/Worker.h"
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
    int uiSize = 128;  // canvas units per side it is laid out at, whatever its pixels
    PixelImage image;
    glm::vec4 border{0.0f};
    glm::ivec2 at{0};  // top-left of the picture in the atlas
};

// Every picture of `entries` drawn and packed into one atlas; touches nothing shared, so it runs on a
// worker thread.
struct Sheet {
    std::vector<Piece> pieces;
    std::vector<Entry> entries;  // what the pieces were drawn from, to draw them again at another density
    float density = 1.0f;
    int width = 0, height = 0;
    std::vector<std::uint8_t> atlas;
};

// Pixels per side of a picture of `uiSize` drawn at `density`.
int PixelsFor(int uiSize, float density) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(uiSize) * density)), 4, 1024);
}

Sheet BuildSheet(const std::vector<Entry>& entries, float density) {
    Sheet sheet;
    sheet.entries = entries;
    sheet.density = density;
    for (const Entry& e : entries) {
        Piece piece;
        piece.name = e.name;
        piece.uiSize = std::clamp(e.uiSize, 4, 1024);
        SpriteGenerator::Sprite sprite = e.maker(PixelsFor(e.uiSize, density));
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
    int widest = 0;
    int room = 0;  // any packing fits in the pictures' summed heights (one above the other)
    std::vector<stbrp_rect> sized(sheet.pieces.size());
    for (std::size_t i = 0; i < sized.size(); ++i) {
        sized[i].id = static_cast<int>(i);
        sized[i].w = sheet.pieces[i].image.width + 2 * kGutter;
        sized[i].h = sheet.pieces[i].image.height + 2 * kGutter;
        widest = std::max(widest, sized[i].w);
        room += sized[i].h;
    }
    // The narrowest of a few widths that wastes least: pictures drawn small (a small screen's density)
    // would otherwise lie in a few rows of a wide, mostly empty atlas. Packing them takes microseconds.
    std::vector<stbrp_rect> rects;
    int width = 0, height = 0;
    for (int candidate = 256; candidate <= 2048; candidate *= 2) {
        const int w = std::max(candidate, widest);
        std::vector<stbrp_rect> tried = sized;
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(w));
        stbrp_context packer;
        stbrp_init_target(&packer, w, room, nodes.data(), w);
        stbrp_pack_rects(&packer, tried.data(), static_cast<int>(tried.size()));
        int h = 0;
        for (const stbrp_rect& r : tried) {
            assert(r.was_packed && "a column of every picture always fits");
            h = std::max(h, r.y + r.h);
        }
        if (width == 0 || static_cast<long>(w) * h < static_cast<long>(width) * height) {
            width = w;
            height = h;
            rects = std::move(tried);
        }
        if (w >= h) break;  // past the square, a wider atlas only trades height for width
    }
    for (const stbrp_rect& r : rects)
        sheet.pieces[static_cast<std::size_t>(r.id)].at = {r.x + kGutter, r.y + kGutter};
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

// The generated atlases in the registry and what they hold, so the pictures can be drawn again at
// another density (a resized window) into the same images and sprites.
struct Installed {
    float density = 0.0f;              // of the pictures on screen; 0 before the first install
    std::vector<std::string> atlases;  // registry names, the first one takes a redraw
    std::vector<Entry> entries;        // the pictures drawn into them
};

Installed& OnScreen() {
    static Installed installed;
    return installed;
}

// A sprite for each piece: its pixels' region, borders and pixels per canvas unit (so a picture drawn at
// half density keeps its laid-out size and its nine-slice borders in canvas units).
void AddSprites(const Sheet& sheet, UITextureId texture, UITextureRegistry& registry,
                const std::function<bool(const std::string&)>& take) {
    for (const Piece& p : sheet.pieces) {
        if (!take(p.name)) continue;
        const float pixelsPerUnit = static_cast<float>(p.image.width) / static_cast<float>(p.uiSize);
        registry.AddSprite(p.name, texture, glm::ivec4(p.at.x, p.at.y, p.image.width, p.image.height),
                           p.border, pixelsPerUnit);
    }
}

void InstallSheet(Sheet sheet, UITextureRegistry& registry) {
    if (sheet.pieces.empty()) return;
    Installed& installed = OnScreen();
    // The first sheet of this registry (or of one cleared since) starts the record afresh.
    if (installed.atlases.empty() || registry.FindTexture(installed.atlases.front()) == 0) installed = {};
    // A fresh name each time, so sprites registered by an earlier call keep their pixels.
    std::string atlasName = "generated_sprites";
    for (int n = 2; registry.FindTexture(atlasName) != 0; ++n)
        atlasName = "generated_sprites_" + std::to_string(n);
    const UITextureId texture = registry.AddTexture(atlasName, sheet.width, sheet.height,
                                                    UITextureRegistry::Format::RGBA8, std::move(sheet.atlas));
    if (texture == 0) return;
    installed.density = sheet.density;
    installed.atlases.push_back(atlasName);
    std::vector<std::string> taken;
    // Art the game registered while the sheet was drawn wins, as it would have before.
    AddSprites(sheet, texture, registry, [&](const std::string& name) {
        if (registry.FindSprite(name) != 0) return false;
        taken.push_back(name);
        return true;
    });
    for (const Entry& e : sheet.entries)
        if (std::find(taken.begin(), taken.end(), e.name) != taken.end()) installed.entries.push_back(e);
}

// Pours a sheet drawn at another density into the first generated atlas and moves every generated
// sprite there (same ids, new regions); the game's own art that replaced one meanwhile is left alone.
void PourRedraw(Sheet sheet, UITextureRegistry& registry) {
    Installed& installed = OnScreen();
    if (installed.atlases.empty() || registry.FindTexture(installed.atlases.front()) == 0) {
        installed = {};  // the registry was cleared since: nothing of ours is on screen
        return;
    }
    std::vector<UITextureId> ours;
    for (const std::string& name : installed.atlases) ours.push_back(registry.FindTexture(name));
    const UITextureId texture = registry.AddTexture(installed.atlases.front(), sheet.width, sheet.height,
                                                    UITextureRegistry::Format::RGBA8, std::move(sheet.atlas));
    if (texture == 0) return;
    AddSprites(sheet, texture, registry, [&](const std::string& name) {
        const UITextureRegistry::Sprite* s = registry.GetSprite(registry.FindSprite(name));
        return s != nullptr && std::find(ours.begin(), ours.end(), s->texture) != ours.end();
    });
    // Later atlases (pictures added after the first install) moved into the first: shrink them to
    // nothing so their pixels leave the GPU too.
    for (std::size_t i = 1; i < installed.atlases.size(); ++i)
        registry.AddTexture(installed.atlases[i], 1, 1, UITextureRegistry::Format::RGBA8, {0, 0, 0, 0});
    installed.atlases.resize(1);
    installed.density = sheet.density;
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
    bool redraw = false;  // a redraw at a new density (FollowScreen), not the start-up sheet
};

// The density new pictures are drawn at: that of the pictures on screen, else the designed size.
float CurrentDensity() {
    const float density = OnScreen().density;
    return density > 0.0f ? density : 1.0f;
}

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

float PictureLibrary::DensityFor(glm::vec2 screen, glm::vec2 reference) {
    if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // A canvas's scale lies between its width and its height ratio, whatever its match.
    const float scale = std::max(screen.x / reference.x, screen.y / reference.y);
    const float eighths = std::ceil(scale * 8.0f - 1e-3f) / 8.0f;
    return std::clamp(eighths, kMinDensity, 1.0f);
}

void PictureLibrary::RegisterUISprites(UITextureRegistry& registry) {
    InstallSheet(BuildSheet(Missing(&registry), CurrentDensity()), registry);
}

void PictureLibrary::StartUISprites(float density) {
    PendingSheet& pending = Pending();
    std::lock_guard<std::mutex> lock(pending.mutex);
    if (pending.sheet.valid()) return;
    std::vector<Entry> entries = Missing(nullptr);
    pending.names.clear();
    for (const Entry& e : entries) pending.names.push_back(e.name);
    pending.redraw = false;
    density = std::clamp(density, kMinDensity, 1.0f);
    pending.sheet =
        RunOnWorker([entries = std::move(entries), density] { return BuildSheet(entries, density); });
}

void PictureLibrary::InstallUISprites(UITextureRegistry& registry) {
    PendingSheet& pending = Pending();
    std::vector<std::string> covered;
    {
        std::lock_guard<std::mutex> lock(pending.mutex);
        if (pending.sheet.valid()) {
            if (pending.redraw) {
                PourRedraw(pending.sheet.get(), registry);
            } else {
                InstallSheet(pending.sheet.get(), registry);
                covered = std::move(pending.names);
            }
            pending.names.clear();
        }
    }
    // Pictures added after the start (or everything, without one).
    InstallSheet(BuildSheet(Missing(&registry, covered), CurrentDensity()), registry);
}

void PictureLibrary::FollowScreen(glm::vec2 screen, UITextureRegistry& registry) {
    PendingSheet& pending = Pending();
    std::lock_guard<std::mutex> lock(pending.mutex);
    if (pending.sheet.valid()) {
        // The start-up sheet is InstallUISprites' to install; a redraw lands once it is drawn.
        if (!pending.redraw) return;
        if (pending.sheet.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        PourRedraw(pending.sheet.get(), registry);
    }
    const Installed& installed = OnScreen();
    const float wanted = DensityFor(screen);
    if (installed.density <= 0.0f || installed.entries.empty() || wanted == installed.density) return;
    // One redraw at a time; should the size change again meanwhile, the next call starts another.
    pending.redraw = true;
    pending.sheet =
        RunOnWorker([entries = installed.entries, wanted] { return BuildSheet(entries, wanted); });
}

}  // namespace eng
