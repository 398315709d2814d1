#pragma once
// Drives a position along straight segments from the start position through waypoints, at constant speed
// along the path (progress is a share of the path's length).

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tween/TweenNode.h"

namespace eng {

class PathDriver final : public TweenNode::Driver {
public:
    PathDriver(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter,
               std::vector<glm::vec3> waypoints);

    // The start point is read here; relative waypoints are offsets from it.
    void Capture(bool relative, bool from) override;
    double Length() const override { return cumulative_.empty() ? 0.0 : cumulative_.back(); }
    // Progress is clamped to 0..1 (a path does not overshoot its ends); incremental loops shift the whole
    // path by (last point - start) per loop.
    void Apply(float eased, int increment) override;
    int WaypointIndex() const override { return reached_; }

    // Position at a share of the path's length, without writing it.
    glm::vec3 PositionAt(float share) const;

private:
    int ReachedAt(double distance) const;

    std::function<glm::vec3()> getter_;
    std::function<void(const glm::vec3&)> setter_;
    std::vector<glm::vec3> waypoints_;
    std::vector<glm::vec3> points_;   // start + waypoints
    std::vector<double> cumulative_;  // path length up to each point
    int reached_ = -1;
};

}  // namespace eng
