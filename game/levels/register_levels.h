/*
 * Declares registerLevelTypes() and the thirteen per-level functions it calls, all of which take
 * the same registry by reference.
 */
#pragma once
// Registers the components of every level; one function per level.
namespace dw {
// A forward declaration is enough because the functions only take a reference; a source file that
// calls add() needs the full definition.
class TypeRegistry;
void registerLevelTypes(TypeRegistry& registry);
void registerK9Level1Types(TypeRegistry& registry);
void registerK9Level2Types(TypeRegistry& registry);
void registerK9Level3Types(TypeRegistry& registry);
void registerK9Level4Types(TypeRegistry& registry);
void registerK9Level5Types(TypeRegistry& registry);
void registerK9Level6Types(TypeRegistry& registry);
void registerK9PrototypeTypes(TypeRegistry& registry);
void registerServiceLevel1Types(TypeRegistry& registry);
void registerServiceLevel2Types(TypeRegistry& registry);
void registerServiceLevel3Types(TypeRegistry& registry);
void registerServiceLevel4Types(TypeRegistry& registry);
void registerServiceLevel5Types(TypeRegistry& registry);
void registerServiceLevel6Types(TypeRegistry& registry);
}  // namespace dw
