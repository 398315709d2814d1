#pragma once
// Cancellation of waits: a CancellationSource hands out tokens; the time and condition waits of
// eng::Wait take a token and end when it is cancelled.
//
// Rules:
// - Cancel() cancels every token the source ever gave out; a token taken after Cancel() is cancelled too.
// - Destroying a source (or assigning a new one over it) also cancels its tokens. A component that owns a
//   source therefore cancels the waits bound to it when it dies, even in routines of other owners, and
//   "cancel the previous wait, start a new source" is one assignment: `source = CancellationSource();`.
// - A default-constructed token is never cancelled.
// Tokens are plain values (trivially copyable) so they are safe inside a co_await expression on g++ 12.
// Main thread only, like every routine.

#include <cstdint>

namespace eng {

// A read-only view of one source's cancellation, passed to waits.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const;

private:
    friend class CancellationSource;
    static constexpr std::uint32_t kNever = 0xFFFFFFFFu;
    static constexpr std::uint32_t kAlways = 0xFFFFFFFEu;

    CancellationToken(std::uint32_t index, std::uint32_t generation)
        : index_(index), generation_(generation) {}

    std::uint32_t index_ = kNever;
    std::uint32_t generation_ = 0;
};

// Owns one cancellation; move-only.
class CancellationSource {
public:
    CancellationSource();
    ~CancellationSource();
    CancellationSource(CancellationSource&& other) noexcept;
    CancellationSource& operator=(CancellationSource&& other) noexcept;
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;

    CancellationToken Token() const;
    void Cancel();
    bool IsCancellationRequested() const { return cancelled_; }

private:
    std::uint32_t index_ = CancellationToken::kNever;
    std::uint32_t generation_ = 0;
    bool cancelled_ = false;  // a moved-from source reads as cancelled
};

}  // namespace eng
