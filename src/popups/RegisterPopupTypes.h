#pragma once

namespace brawl {

// Registers the window components and the button calls the scenes bind to them. Idempotent.
void RegisterPopupTypes();

}  // namespace brawl
