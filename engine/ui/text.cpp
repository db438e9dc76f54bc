#include "engine/ui/text.h"

#include "engine/ui/strings.h"

namespace dw {

void Text::setTextId(std::string id) {
  textId = std::move(id);
  refreshText();
}

void Text::refreshText() {
  if (textId.empty()) return;
  // A bare scene in a test has no runtime, a bare runtime no strings: the id shows as it is.
  const Strings* strings = Runtime::hasCurrent() ? Runtime::current().find<Strings>() : nullptr;
  text = strings ? strings->get(textId) : textId;
}

}  // namespace dw
