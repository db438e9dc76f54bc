#include "engine/ui/text.h"

#include "engine/ui/strings.h"

namespace dw {

void Text::setTextId(std::string id) {
  textId = std::move(id);
  refreshText();
}

void Text::refreshText() {
  if (textId.empty()) return;
  const Strings* strings = Strings::current();
  text = strings ? strings->get(textId) : textId;
}

}  // namespace dw
