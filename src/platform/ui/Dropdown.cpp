/*
 * Keeps a selected index and its caption in step, and builds the open list anew at each opening. A
 * click toggles between Show and Hide. Show puts a blocker and then the list under the root
 * canvas, in that order, so the list lies over the blocker. Row buttons lead to Pick and the
 * blocker's button to Hide, both through a Ref to the control. The list_ ref alone decides whether
 * the control counts as open.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/assets/FieldCodec.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIRect.h"

namespace eng {

void Dropdown::SetOptions(std::vector<std::string> list) {
    options = std::move(list);
    // The old index is kept where it fits: 5 becomes 2 when three options are left, and -1 becomes
    // 0 when an empty list gets options again.
    value = options.empty() ? -1 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    RefreshCaption();
    // The open rows were made from the old texts, so they are rebuilt. Show refuses when the
    // control is not interactable, and the list then stays closed.
    if (IsOpen()) {
        Hide();
        Show();
    }
}

void Dropdown::SetValue(int index) {
    const int before = value;
    SetValueWithoutNotify(index);
    // The comparison uses the clamped value: asking for 9 among three options while 2 is selected
    // notifies nobody.
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    Label* caption = captionLabel.Get();
    if (caption == nullptr) return;
    // The field is public and may have been written without clamping, so it is checked again; an
    // index outside the options blanks the caption.
    const bool valid = value >= 0 && value < static_cast<int>(options.size());
    caption->SetText(valid ? options[static_cast<std::size_t>(value)] : std::string());
}

void Dropdown::Start() {
    SetValueWithoutNotify(value);
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (IsOpen()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (IsOpen() || !IsInteractable()) return;
    const UIRect* own = GetComponent<UIRect>();
    UIRect* rootRect = nullptr;
    if (own != nullptr) {
        if (Canvas* canvas = own->RootCanvas()) rootRect = canvas->GetComponent<UIRect>();
    }
    if (own == nullptr || rootRect == nullptr) return;  // a drop-down outside any canvas cannot open
    Scene& scene = gameObject().scene();
    Transform* root = &rootRect->transform();

    // Blocker: the whole canvas, invisible, last among the canvas's children so it is over everything.
    GameObject* blocker = scene.CreateObject("Dropdown Blocker", root);
    blocker->AddComponent<UIRect>()->StretchToParent();
    blocker->AddComponent<Image>()->SetColor(glm::vec4(0.0f));
    // The listeners belong to objects outside this one's subtree, so they hold a Ref and test it
    // instead of capturing the bare pointer.
    const Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    blocker_ = blocker;

    // The list under the control (canvas units, the root frame's origin is the canvas's bottom-left).
    const glm::vec4 r = own->CanvasRect();
    const float height = itemHeight * static_cast<float>(options.size());
    // It opens upwards only if the list would cross the canvas's bottom and also fits above. Four
    // rows of 80 need 320: a control from y 200 to 280 opens upwards in a canvas 1000 high (280 +
    // 320 = 600), but downwards in one 500 high.
    const bool below = r.y - height >= 0.0f || r.w + height > rootRect->Size().y;
    GameObject* list = scene.CreateObject("Dropdown List", root);
    auto* listRect = list->AddComponent<UIRect>();
    listRect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    // The pivot is the list edge that touches the control: the top edge when it hangs below, the
    // bottom edge when it stands above.
    listRect->SetPivot(glm::vec2(0.0f, below ? 1.0f : 0.0f));
    listRect->SetAnchoredPosition({r.x, below ? r.y : r.w});
    listRect->SetSizeDelta({r.z - r.x, height});
    list->AddComponent<Image>()->SetColor(listColor);
    list_ = list;

    items_.clear();
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item = scene.CreateObject("Item " + std::to_string(i), &list->transform());
        auto* itemRect = item->AddComponent<UIRect>();
        // Each row spans the list's width and hangs from its top edge, so row 2 with a height of
        // 80 sits at y -160.
        itemRect->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f));
        itemRect->SetPivot(glm::vec2(0.5f, 1.0f));
        itemRect->SetSizeDelta({0.0f, itemHeight});
        itemRect->SetAnchoredPosition({0.0f, -itemHeight * static_cast<float>(i)});
        item->AddComponent<Image>()->SetColor(static_cast<int>(i) == value ? selectedColor : listColor);
        const int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([self, index] {
            if (Dropdown* d = self.Get()) d->Pick(index);
        });
        GameObject* text = scene.CreateObject("Text", &item->transform());
        auto* textRect = text->AddComponent<UIRect>();
        textRect->StretchToParent();
        textRect->SetSizeDelta({-24.0f, 0.0f});  // a little margin on both sides
        auto* label = text->AddComponent<Label>();
        label->SetText(options[i]);
        label->SetFontSize(itemFontSize);
        label->SetColor(itemTextColor);
        label->alignment = Label::Alignment::MiddleLeft;
        label->wordWrap = false;
        label->richText = false;
        // The text lies over the row's image, so it must let the press through to the row that
        // carries the button.
        label->SetRaycastTarget(false);
        items_.emplace_back(item);
    }
}

void Dropdown::Hide() {
    if (GameObject* b = blocker_.Get()) Destroy(b);
    if (GameObject* l = list_.Get()) Destroy(l);
    // The refs are cleared here so that IsOpen turns false at once, without relying on when
    // Destroy takes effect. A call on a closed list changes nothing.
    blocker_.Reset();
    list_.Reset();
    items_.clear();
}

std::vector<GameObject*> Dropdown::ItemObjects() const {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& item : items_) {
        if (GameObject* o = item.Get()) out.push_back(o);
    }
    return out;
}

void Dropdown::Pick(int index) {
    // Closing comes first, so listeners of onValueChanged find the list closed and can open it or
    // replace the options.
    Hide();
    SetValue(index);
}

void Dropdown::OnDisable() {
    UISelectable::OnDisable();
    // The blocker and the list are children of the canvas, not of this object, so they would stay
    // on screen if they were not removed here.
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

void Dropdown::DeclareFields(Fields<Dropdown>& f) {
    DeclareSelectableFields(f);
    f.Add("options", &Dropdown::options)
        .Add("value", &Dropdown::value)
        .Add("captionLabel", &Dropdown::captionLabel)
        .Add("itemHeight", &Dropdown::itemHeight)
        .Add("itemFontSize", &Dropdown::itemFontSize)
        .Add("listColor", &Dropdown::listColor)
        .Add("selectedColor", &Dropdown::selectedColor)
        .Add("itemTextColor", &Dropdown::itemTextColor);
}

}  // namespace eng
