#pragma once
// The record a caller hands to a window when it shows it. Windows that need input extend it; the window
// reads it back with Popup::GetContent<T>().

namespace brawl {

// Base of every window's content record.
class PopupContentBase {
public:
    virtual ~PopupContentBase() = default;
};

}  // namespace brawl
