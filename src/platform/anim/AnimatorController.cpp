/*
 * Turns a controller's JSON into an immutable AnimatorController whose name references have become
 * indexes. Load parses the file and hands it to Read, which first copies the fields into plain
 * structs and then walks the same JSON again beside them, so that a failure can point at the exact
 * element. The order of the walk matters: parameters first, then per layer the states, then the
 * default state and the transitions, since each step looks up names indexed by an earlier one. A
 * failed check throws, so no half-resolved controller is returned. LoadControllerField is the
 * entry for fields of other assets that name a controller.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonReader.h"

namespace eng {
namespace {

// Reserved word in a transition's "from". States may not take it as a name, so a "from" with this
// text has one meaning.
constexpr std::string_view kAnyState = "AnyState";

using Controller = AnimatorController;

// Landing place for the two top-level arrays. Read moves them into the controller's private
// members once the plain field reading has succeeded.
struct ControllerRecord {
    std::vector<Controller::Parameter> parameters;
    std::vector<Controller::Layer> layers;
    static void DeclareFields(Fields<ControllerRecord>& f) {
        f.Add("parameters", &ControllerRecord::parameters).Add("layers", &ControllerRecord::layers);
    }
};

// The member, which the caller has already found present.
std::unique_ptr<FieldReader> At(const FieldReader& parent, std::string_view name, std::size_t index) {
    // Callers loop over a vector filled from this same array, so element i of the vector and
    // element i of the JSON describe the same item.
    return parent.Member(name)->At(index);
}

// Checks a number only when the file wrote it; an absent field keeps its struct default, which is
// taken as valid. `min` itself is allowed, and there is no upper limit here.
void CheckFinite(const FieldReader& owner, std::string_view field, float value, float min,
                 const char* expected) {
    if (auto m = owner.Member(field)) {
        // The finite test is needed beside the comparison: NaN < min is false, so NaN would
        // otherwise pass.
        if (!std::isfinite(value) || value < min) m->Fail(expected);
    }
}

}  // namespace

void AnimatorController::Parameter::DeclareFields(Fields<Parameter>& f) {
    f.Add("name", &Parameter::name).Add("type", &Parameter::type).Add("default", &Parameter::defaultValue);
}

// parameterIndex is left out on purpose: it is computed in Read, and a file cannot set it. The
// same goes for the resolved members of State, Transition and Layer.
void AnimatorController::Condition::DeclareFields(Fields<Condition>& f) {
    f.Add("parameter", &Condition::parameter).Add("mode", &Condition::mode).Add("value", &Condition::value);
}

void AnimatorController::State::DeclareFields(Fields<State>& f) {
    f.Add("name", &State::name)
        .Add("clip", &State::clip)
        .Add("speed", &State::speed)
        .Add("speedParameter", &State::speedParameter)
        .Add("loop", &State::loop);
}

// An omitted "exitTime" leaves the member at -1, which HasExitTime reads as none.
void AnimatorController::Transition::DeclareFields(Fields<Transition>& f) {
    f.Add("from", &Transition::from)
        .Add("to", &Transition::to)
        .Add("conditions", &Transition::conditions)
        .Add("exitTime", &Transition::exitTime)
        .Add("duration", &Transition::duration)
        .Range(0, 3600)
        .Add("offset", &Transition::offset)
        .Add("canTransitionToSelf", &Transition::canTransitionToSelf);
}

void AnimatorController::Layer::DeclareFields(Fields<Layer>& f) {
    f.Add("name", &Layer::name)
        .Add("weight", &Layer::weight)
        .Add("defaultState", &Layer::defaultState)
        .Add("states", &Layer::states)
        .Add("transitions", &Layer::transitions);
}

// Throws at the first problem found. The result is filled through a mutable pointer and becomes
// const on return, so the indexes stored in it stay valid for its lifetime.
std::shared_ptr<const AnimatorController> AnimatorController::Read(const FieldReader& value,
                                                                   std::string name) {
    ControllerRecord record;
    FieldsOf<ControllerRecord>().ReadObject(&record, value);

    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    c->parameters_ = std::move(record.parameters);
    c->layers_ = std::move(record.layers);

    for (std::size_t p = 0; p < c->parameters_.size(); ++p) {
        Parameter& param = c->parameters_[p];
        auto reader = At(value, "parameters", p);
        if (param.name.empty()) reader->Fail("a parameter with a \"name\"");
        // The struct would default to Float, so without this check a forgotten "type" would
        // quietly make a Float parameter.
        if (!reader->Member("type"))
            reader->Fail("a parameter with a \"type\" (Float, Int, Bool or Trigger)");
        // emplace refuses a name that is already there, which is how duplicates show up. The
        // stored number is the position in parameters_, the index that conditions and states keep.
        if (!c->parameterIndex_.emplace(param.name, static_cast<int>(p)).second) {
            reader->Member("name")->Fail("a parameter name not used before");
        }
        // Without "default" the value stays 0 and false. A written one must match the type: for an
        // Int, 2 passes, while 2.5 fails because its floor is 2.
        if (auto d = reader->Member("default")) {
            const bool wantsBool = param.type == ParameterType::Bool;
            if (param.type == ParameterType::Trigger)
                d->Fail("no default for a trigger (triggers start unset)");
            if (param.defaultValue.isBool != wantsBool) d->Fail(wantsBool ? "true or false" : "a number");
            if (param.type == ParameterType::Int &&
                std::floor(param.defaultValue.number) != param.defaultValue.number) {
                d->Fail("a whole number");
            }
        }
    }

    if (c->layers_.empty()) {
        (value.Member("layers") ? *value.Member("layers") : value).Fail("at least one layer");
    }
    // Shared by all layers, so a property animated in several states or layers gets one binding.
    // If Idle and Run both rotate "Body/ArmL", both tracks refer to binding 0; a track moving that
    // node's position gets binding 1.
    std::map<std::tuple<std::string, AnimationClip::Property, int>, int> bindingIndex;
    // Sized once before the loop: `states` below is a reference into this vector, and FindState
    // treats a layer beyond its size as unknown.
    c->stateIndex_.resize(c->layers_.size());
    for (std::size_t l = 0; l < c->layers_.size(); ++l) {
        Layer& layer = c->layers_[l];
        auto layerReader = At(value, "layers", l);
        NameIndex& states = c->stateIndex_[l];
        if (layer.states.empty()) layerReader->Fail("a layer with at least one state");
        CheckFinite(*layerReader, "weight", layer.weight, 0.0f, "a weight from 0 to 1");
        // The member is certain to exist here, because the default weight of 1 cannot exceed the
        // limit.
        if (layer.weight > 1.0f) layerReader->Member("weight")->Fail("a weight from 0 to 1");

        // All states of the layer are indexed before any transition is read, so a transition may
        // lead to a state written further down.
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            State& state = layer.states[s];
            auto stateReader = At(*layerReader, "states", s);
            if (state.name.empty()) stateReader->Fail("a state with a \"name\"");
            if (state.name == kAnyState)
                stateReader->Member("name")->Fail("a state name other than AnyState");
            // Names are unique per layer only; two layers may each have an "Idle".
            if (!states.emplace(state.name, static_cast<int>(s)).second) {
                stateReader->Member("name")->Fail("a state name not used before in this layer");
            }
            // Backwards, a state's normalised time never reaches its exit time: the layer stays there for
            // good (a hero stuck in its throw never throws again).
            CheckFinite(*stateReader, "speed", state.speed, 0.0f, "a speed of 0 or more");
            // Decided by whether the file wrote "loop", not by its value: an explicit false
            // overrides a looping clip. A state without a clip gets false.
            if (!stateReader->Member("loop")) state.loop = state.clip && state.clip->Loop();
            if (!state.speedParameter.empty()) {
                // Works because the parameters were indexed before the layers. A state that names
                // no speed parameter keeps index -1.
                const int index = c->FindParameter(state.speedParameter);
                if (index < 0 ||
                    c->parameters_[static_cast<std::size_t>(index)].type != ParameterType::Float) {
                    stateReader->Member("speedParameter")->Fail("the name of a Float parameter");
                }
                state.speedParameterIndex = index;
                // The parameter's default is the state's speed until the game sets it.
                const Parameter& param = c->parameters_[static_cast<std::size_t>(index)];
                if (param.defaultValue.number < 0.0) {
                    auto paramReader = At(value, "parameters", static_cast<std::size_t>(index));
                    const auto at = paramReader->Member("default");
                    (at ? *at : *paramReader)
                        .Fail("a default of 0 or more (it is the speed of state '" + state.name + "')");
                }
            }
            if (state.clip) {
                // trackBindings gets one entry per track in track order, so entry i belongs to
                // Tracks()[i]. A state without a clip has none.
                for (const AnimationClip::Track& track : state.clip->Tracks()) {
                    // The index counts only for blend shapes. Elsewhere it is set to 0, so a stray
                    // index on a position track does not split one property into two bindings.
                    const auto key = std::make_tuple(
                        track.node, track.property,
                        track.property == AnimationClip::Property::BlendShape ? track.index : 0);
                    // The candidate index is the current number of bindings, which is where a new
                    // one lands. For a known key emplace keeps the old index, and nothing is
                    // appended.
                    auto [it, added] = bindingIndex.emplace(key, static_cast<int>(c->bindings_.size()));
                    if (added) c->bindings_.push_back(Binding{track.node, track.property, std::get<2>(key)});
                    state.trackBindings.push_back(it->second);
                }
            }
        }

        if (layer.defaultState.empty()) {
            // Index 0 is valid because a layer without states was refused above.
            layer.defaultIndex = 0;  // the first state, as a designer reading the file would expect
        } else {
            const int index = c->FindState(static_cast<int>(l), layer.defaultState);
            if (index < 0) layerReader->Member("defaultState")->Fail("the name of a state of this layer");
            layer.defaultIndex = index;
        }

        for (std::size_t t = 0; t < layer.transitions.size(); ++t) {
            Transition& tr = layer.transitions[t];
            auto trReader = At(*layerReader, "transitions", t);
            if (tr.from == kAnyState) {
                tr.fromState = Transition::AnyState;
            } else {
                if (!trReader->Member("from"))
                    trReader->Fail("a transition with \"from\" (a state or AnyState)");
                tr.fromState = c->FindState(static_cast<int>(l), tr.from);
                // This must fail rather than carry on: FindState's -1 for an unknown name equals
                // Transition::AnyState, so a misspelt "from" would turn into a transition from
                // every state.
                if (tr.fromState < 0)
                    trReader->Member("from")->Fail("the name of a state of this layer, or AnyState");
            }
            if (!trReader->Member("to")) trReader->Fail("a transition with \"to\" (a state)");
            tr.toState = c->FindState(static_cast<int>(l), tr.to);
            if (tr.toState < 0) trReader->Member("to")->Fail("the name of a state of this layer");
            // Only a written value is checked, since the absent default of -1 is itself negative.
            // A written -0.5 would otherwise silently count as no exit time.
            if (auto e = trReader->Member("exitTime")) {
                if (!std::isfinite(tr.exitTime) || tr.exitTime < 0.0f)
                    e->Fail("a normalised exit time of 0 or more");
            }
            CheckFinite(*trReader, "duration", tr.duration, 0.0f, "a blend duration of 0 seconds or more");
            CheckFinite(*trReader, "offset", tr.offset, 0.0f, "a normalised offset of 0 or more");
            if (tr.conditions.empty() && !tr.HasExitTime()) {
                // It would fire on every frame and the layer could never stay anywhere.
                trReader->Fail("a transition with conditions or an exit time");
            }
            for (std::size_t k = 0; k < tr.conditions.size(); ++k) {
                Condition& cond = tr.conditions[k];
                auto condReader = At(*trReader, "conditions", k);
                // Conditions keep the index, so testing one needs no lookup by name.
                cond.parameterIndex = c->FindParameter(cond.parameter);
                if (cond.parameterIndex < 0) {
                    (condReader->Member("parameter") ? *condReader->Member("parameter") : *condReader)
                        .Fail("the name of a parameter of this controller");
                }
                const ParameterType type = c->parameters_[static_cast<std::size_t>(cond.parameterIndex)].type;
                // Null when "mode" is omitted. The default then depends on the parameter's type,
                // which is why it is chosen here and not in the struct.
                auto modeReader = condReader->Member("mode");
                if (!modeReader) {
                    if (type == ParameterType::Trigger) {
                        cond.mode = ConditionMode::Set;
                    } else if (type == ParameterType::Bool) {
                        cond.mode = ConditionMode::Equals;
                    } else {
                        condReader->Fail("a condition with a \"mode\" (Equals, NotEquals, Greater or Less)");
                    }
                }
                // Triggers accept only Set, bools only the two equality modes, and numbers
                // everything except Set.
                const bool modeFits =
                    type == ParameterType::Trigger
                        ? cond.mode == ConditionMode::Set
                        : (type == ParameterType::Bool
                               ? (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEquals)
                               : cond.mode != ConditionMode::Set);
                if (!modeFits) {
                    // modeReader is not null here: the modes filled in above fit their types, so a
                    // misfit was written in the file.
                    modeReader->Fail(type == ParameterType::Trigger ? "Set (the parameter is a Trigger)"
                                     : type == ParameterType::Bool
                                         ? "Equals or NotEquals (the parameter is a Bool)"
                                         : "Equals, NotEquals, Greater or Less");
                }
                auto valueReader = condReader->Member("value");
                if (type == ParameterType::Trigger) {
                    if (valueReader) valueReader->Fail("no value (a trigger is either set or not)");
                } else if (type == ParameterType::Bool) {
                    if (!valueReader) {
                        // The same triple the codec makes from a JSON true. A bool condition of
                        // just { "parameter": "Run" } therefore means Run equals true.
                        cond.value = {true, true, 1.0};
                    } else if (!cond.value.isBool) {
                        valueReader->Fail("true or false");
                    }
                } else {
                    // Numbers have no default to compare with, as 0 would be a guess. Past this
                    // check valueReader is set, which the next line relies on.
                    if (!valueReader) condReader->Fail("a condition with a \"value\" to compare with");
                    if (cond.value.isBool) valueReader->Fail("a number");
                }
            }
        }
    }
    return c;
}

// The asset path doubles as the controller's name and as the file name in error messages.
std::shared_ptr<const AnimatorController> AnimatorController::Load(AssetDatabase& assets,
                                                                   const std::string& assetPath) {
    const nlohmann::json doc = JsonReader::ParseFile(assets.Resolve(assetPath).string(), assetPath);
    LoadContext context(assetPath, &assets);
    JsonReader reader(doc, "", context);
    return Read(reader, assetPath);
}

int AnimatorController::FindParameter(std::string_view name) const {
    // NameHash and std::equal_to<> are transparent, so the view is looked up directly without
    // building a std::string.
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A layer out of range gives the same -1 as an unknown name, so callers have one case to
    // handle.
    if (layer < 0 || layer >= static_cast<int>(stateIndex_.size())) return -1;
    const NameIndex& states = stateIndex_[static_cast<std::size_t>(layer)];
    auto it = states.find(name);
    return it == states.end() ? -1 : it->second;
}

std::shared_ptr<const AnimatorController> LoadControllerField(const FieldReader& value) {
    if (value.Is(FieldReader::Kind::Null)) return nullptr;
    // Unlike a clip field, an inline object is refused here: a controller must be an asset of its
    // own.
    if (!value.Is(FieldReader::Kind::String)) value.Fail("an animator controller asset path, or null");
    return LoadAssetField<AnimatorController>(value, "an animator controller");
}

}  // namespace eng
