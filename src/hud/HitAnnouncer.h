#pragma once
// The exclamation that pops up over the point where a thrown object hit the boss: a picture drawn from a
// shuffled pass (every picture once before any repeats), held for a moment, then faded out. A newer hit
// restarts the hold, so a quick series of hits fades once, after the last.

#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/ComponentSingleton.h"
#include "hud/HitAnnouncerSettings.h"
#include "hud/TransformUI.h"
#include "platform/assets/FieldCodec.h"
#include "platform/async/CancellationSource.h"
#include "platform/async/Co.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace brawl {

// The scene's hit announcer (HitAnnouncer::Instance()).
class HitAnnouncer : public ComponentSingleton<HitAnnouncer> {
public:
    eng::Ref<eng::Image> imageTarget;   // shows the picture; default none
    std::vector<std::string> sprites;   // registered picture names to choose from; default none
    eng::Ref<TransformUI> transformUI;  // keeps the announcer over the hit; default none
    eng::Ref<eng::CanvasGroup> group;   // fades the announcer; default none
    // Our pictures are drawn shapes, not lettering: the exclamation's word is a label over the picture,
    // drawn from its own shuffled pass. Both optional; default none.
    eng::Ref<eng::Label> textTarget;
    std::vector<std::string> texts;
    // A throw that missed the boss shows one of these words over where it passed, without the picture
    // (the star means a hit); default none, and then a miss shows nothing here.
    std::vector<std::string> missTexts;

    // One announcement over a world point.
    void ShowHit(glm::vec3 position);
    // A miss's word over a world point.
    void ShowMiss(glm::vec3 position);
    // The next picture of the current shuffled pass ("" without pictures).
    std::string GetRandomAnnouncer();
    // The next word of its own shuffled pass ("" without words).
    std::string GetRandomText();

    static const HitAnnouncerSettings& settings();
    static void DeclareFields(eng::Fields<HitAnnouncer>& f);

private:
    void Show(glm::vec3 position, bool hit);
    eng::Co ShowRoutine(eng::CancellationToken token);

    // Every entry once per pass, and a new pass never opens with the entry that closed the last.
    struct Pass {
        std::deque<std::string> queue;
        std::string last;
        std::string Next(const std::vector<std::string>& all);
    };
    Pass announcers;
    Pass texts_;
    Pass missTexts_;
    eng::Tween showHideTween;
    eng::CancellationSource tokenSource;
};

}  // namespace brawl
