/*
 * Moves a value along a polyline at a pace measured over its whole length. Capture fixes the
 * points and a table of running lengths; Apply turns progress into a distance, which PositionAt
 * and ReachedAt look up in that table. Capture has to come before Apply, which writes nothing
 * while there are no points.
 */
#include "platform/tween/PathDriver.h"

#include <algorithm>

namespace eng {

PathDriver::PathDriver(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
                       std::vector<glm::vec3> waypoints)
    : getter_(std::move(getter)), setter_(std::move(setter)), waypoints_(std::move(waypoints)) {}

void PathDriver::Capture(bool relative, bool from) {
    const glm::vec3 start = getter_ ? getter_() : glm::vec3(0.0f);
    points_.clear();
    points_.push_back(start);
    for (const glm::vec3& w : waypoints_) points_.push_back(relative ? start + w : w);
    // Played from the last waypoint back to where the object stands.
    if (from) std::reverse(points_.begin(), points_.end());
    // Measured after the reversal, so distance 0 is the first point played. Segments of 3 and 4
    // units give 0, 3, 7.
    cumulative_.assign(points_.size(), 0.0);
    for (size_t i = 1; i < points_.size(); ++i) {
        cumulative_[i] = cumulative_[i - 1] + glm::length(points_[i] - points_[i - 1]);
    }
    reached_ = -1;
}

int PathDriver::ReachedAt(double distance) const {
    if (points_.empty()) return -1;
    const double total = cumulative_.back();
    const int last = static_cast<int>(points_.size()) - 1;
    if (total <= 0.0) return distance > 0.0 ? last : 0;
    // Largest index whose point lies at or before the distance travelled.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    return static_cast<int>(it - cumulative_.begin()) - 1;
}

glm::vec3 PathDriver::PositionAt(float share) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (points_.size() == 1) return points_.front();
    const double total = cumulative_.back();
    const double d = std::clamp(static_cast<double>(share), 0.0, 1.0) * total;
    // The cap at the second to last point keeps i + 1 valid at the very end. With lengths 0, 3, 7
    // and share 0.5, d is 3.5, i is 1 and f is 0.5 / 4 = 0.125.
    int i = std::clamp(ReachedAt(d), 0, static_cast<int>(points_.size()) - 2);
    const double segment = cumulative_[i + 1] - cumulative_[i];
    const float f = segment > 0.0 ? static_cast<float>((d - cumulative_[i]) / segment) : 1.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * f;
}

void PathDriver::Apply(float eased, int increment) {
    if (points_.empty()) return;
    const float share = std::clamp(eased, 0.0f, 1.0f);
    glm::vec3 p = PositionAt(share);
    if (increment != 0) p += (points_.back() - points_.front()) * static_cast<float>(increment);
    // Full progress names the last point directly, since on a path of no length ReachedAt would
    // answer 0.
    reached_ = share >= 1.0f ? static_cast<int>(points_.size()) - 1 : ReachedAt(share * cumulative_.back());
    if (setter_) setter_(p);
}

}  // namespace eng
