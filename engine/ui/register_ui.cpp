/*
 * Describes the UI components to the type registry: each gets a name, its fields by name and,
 * where needed, a method or a hook that runs on load. Image and Text share the fields of their
 * base class through a helper, since each is registered as a type of its own.
 */
#include "engine/ui/register_ui.h"

#include "engine/scene/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace dw {
namespace {

// Graphic's fields, registered on each concrete graphic type.
template <typename T>
void addGraphicFields(TypeBuilder<T>& type) {
  // &T::color is a pointer to a member of Graphic, where the field is declared; the cast makes it
  // a member pointer of T, the type this builder describes.
  type.field("color", static_cast<Color T::*>(&T::color))
      .field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
}

}  // namespace

void registerUiTypes(TypeRegistry& registry) {
  registry.add<Canvas>("Canvas").field("sortOrder", &Canvas::sortOrder);
  registry.add<CanvasScaler>("CanvasScaler")
      .enumField("scaleMode", &CanvasScaler::scaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"})
      .field("constantScaleFactor", &CanvasScaler::constantScaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta);

  auto image = registry.add<Image>("Image");
  addGraphicFields(image);
  // The labels stand in the order of the ImageFill enumerators, Whole first; keep the two lists in
  // step.
  image.field("sprite", &Image::sprite)
      .enumField("fillMethod", &Image::fillMethod, {"Whole", "Horizontal", "Vertical", "Radial"})
      .field("fillAmount", &Image::fillAmount);

  auto text = registry.add<Text>("Text");
  addGraphicFields(text);
  // The alignment labels follow TextAlignment row by row. The load hook replaces the text with the
  // words of its textId; a text without an id keeps the string it was loaded with.
  text.field("text", &Text::text)
      .field("textId", &Text::textId)
      .field("fontSize", &Text::fontSize)
      .field("bestFit", &Text::bestFit)
      .field("minFontSize", &Text::minFontSize)
      .enumField("alignment", &Text::alignment,
                 {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                  "LowerLeft", "LowerCenter", "LowerRight"})
      .onLoaded(&Text::refreshText);

  registry.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("claimsPress", &Button::claimsPress)
      .field("onClick", &Button::onClick)
      .method("Click", &Button::click);
  registry.add<PointerEvents>("PointerEvents")
      .field("onPointerDown", &PointerEvents::onPointerDown)
      .field("onPointerUp", &PointerEvents::onPointerUp)
      .field("onBeginDrag", &PointerEvents::onBeginDrag)
      .field("onDrag", &PointerEvents::onDrag)
      .field("onEndDrag", &PointerEvents::onEndDrag);
}

}  // namespace dw
