#pragma once
// Registers the engine's own component types by name, so scenes can use them. Safe to call again.
namespace engine {

void RegisterEngineTypes();

}  // namespace engine
