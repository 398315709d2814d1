#include "platform/assets/DataErrors.h"

#include <mutex>

#include "platform/base/Log.h"

namespace eng {
namespace {

// One run's reports; a few lines at most in practice, but bounded so a loop that fails every frame
// cannot grow it without end.
constexpr std::size_t kMaxKept = 64;

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}
std::size_t& Total() {
    static std::size_t total = 0;
    return total;
}

}  // namespace

void DataErrors::Report(const std::string& message) {
    Debug::LogError("bad game data: " + message);
    std::lock_guard lock(Lock());
    ++Total();
    if (Reports().size() < kMaxKept) Reports().push_back(message);
}

std::size_t DataErrors::Count() {
    std::lock_guard lock(Lock());
    return Total();
}

std::vector<std::string> DataErrors::All() {
    std::lock_guard lock(Lock());
    return Reports();
}

void DataErrors::Clear() {
    std::lock_guard lock(Lock());
    Reports().clear();
    Total() = 0;
}

}  // namespace eng
