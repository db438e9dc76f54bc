/*
 * Describes the zebra crossing's classes to the type registry, pairing string names with member
 * pointers so fields and methods can be reached by name. Both car classes go through one template,
 * while the UI, the two walkers and the level controller are each listed in full. A string is
 * independent of the C++ identifier: "levelNinePanel" is bound to the member panel. Renaming a C++
 * member therefore needs only the pointer changed here, while changing a string changes the name
 * that lookups must use.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level3/car_move.h"
#include "game/levels/service/level3/dog_nine_c.h"
#include "game/levels/service/level3/level9.h"
#include "game/levels/service/level3/level_nine_ui.h"
#include "game/levels/service/level3/male_nine_c.h"

namespace dw {

namespace {
// Works for a class with the bools isClicked, isGameStart and isLose and a float moveTime; a car
// lacking one of them fails to compile here.
template <typename Car>
void addCar(TypeRegistry& registry, const char* name) {
  // The result type of add<Car> depends on the template parameter, so each chained call needs the
  // word template; without it the compiler would read the following < as less-than.
  registry.add<Car>(name)
      .template field<bool>("isClicked", &Car::isClicked)
      .template field<bool>("isGameStart", &Car::isGameStart)
      .template field<bool>("isLose", &Car::isLose)
      .template field<float>("moveTime", &Car::moveTime);
}
}  // namespace

void registerServiceLevel3Types(TypeRegistry& registry) {
  addCar<CarMove>(registry, "CarMove");
  addCar<SecondCarMove>(registry, "SecondCarMove");
  // panel and tapToStartBtn are declared in a base class, so their member pointers have the base's
  // type. Their field types are spelled out, while tapToClick, declared in LevelNineUI itself,
  // leaves its type to deduction.
  registry.add<LevelNineUI>("LevelNineUI")
      .field<Ref<GameObject>>("levelNinePanel", &LevelNineUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelNineUI::tapToStartBtn)
      .field("tapToClick", &LevelNineUI::tapToClick)
      .method("TapToStartClick", &LevelNineUI::StartClick);
  // The fields listed here are inherited, hence the explicit types; GameVictoryAction, the class's
  // own member, is not registered.
  registry.add<MaleNineC>("MaleNineC")
      .field<Ref<Animator>>("animator", &MaleNineC::animator)
      .field<bool>("isGameLose", &MaleNineC::isGameLose)
      .field<Ref<ParticleSystem>>("smokeParticle", &MaleNineC::smokeParticle)
      .method("KillFirstCarTweens", &MaleNineC::KillFirstCarTweens)
      .method("KillSecondCarTweens", &MaleNineC::KillSecondCarTweens);
  registry.add<DogNineC>("DogNineC")
      .field<Ref<Animator>>("animator", &DogNineC::animator)
      .field<bool>("isGameLose", &DogNineC::isGameLose)
      .field<Ref<ParticleSystem>>("smokeParticle", &DogNineC::smokeParticle)
      .method("KillFirstCarTweens", &DogNineC::KillFirstCarTweens)
      .method("KillSecondCarTweens", &DogNineC::KillSecondCarTweens);
  // Own and inherited fields mix here: startCount and countTime carry explicit types, as they do
  // for Level10. The car names go from second to four and five, so a lookup by name has to use
  // exactly these spellings.
  registry.add<Level9>("Level9")
      .field("isGameStart", &Level9::isGameStart)
      .field("levelUI", &Level9::levelUI)
      .field("firstCar", &Level9::firstCar)
      .field("secondCar", &Level9::secondCar)
      .field("fourCar", &Level9::fourCar)
      .field("fiveCar", &Level9::fiveCar)
      .field("dogPlayer", &Level9::dogPlayer)
      .field("blindPerson", &Level9::blindPerson)
      .field("maleC", &Level9::maleC)
      .field("dogC", &Level9::dogC)
      .field("dogBarkParticle", &Level9::dogBarkParticle)
      .field("isClick", &Level9::isClick)
      .field("isVictory", &Level9::isVictory)
      .field("isAllStop", &Level9::isAllStop)
      .field("isDogMove", &Level9::isDogMove)
      .field("isMaleMove", &Level9::isMaleMove)
      .field<bool>("startCount", &Level9::startCount)
      .field<float>("countTime", &Level9::countTime)
      .method("GameStartMethod", &Level9::GameStartMethod)
      .method("GameLoseMethod", &Level9::GameLoseMethod)
      .method("GameVictoryMethod", &Level9::GameVictoryMethod)
      .method("DogHandleFirstCarMethod", &Level9::DogHandleFirstCarMethod)
      .method("DogHandleSecondCarMethod", &Level9::DogHandleSecondCarMethod)
      .method("DogHandleFourCarMethod", &Level9::DogHandleFourCarMethod)
      .method("DogHandleFiveCarMethod", &Level9::DogHandleFiveCarMethod)
      .method("DogBarkParticlePlay", &Level9::DogBarkParticlePlay)
      .method("DogBarkParticleStop", &Level9::DogBarkParticleStop)
      .method("FirstCarStartStop", &Level9::FirstCarStartStop)
      .method("FirstCarStop", &Level9::FirstCarStop)
      .method("SecondCarStartStop", &Level9::SecondCarStartStop)
      .method("SecondCarStop", &Level9::SecondCarStop)
      .method("FourCarStartStop", &Level9::FourCarStartStop)
      .method("FourCarStop", &Level9::FourCarStop)
      .method("FiveCarStartStop", &Level9::FiveCarStartStop)
      .method("FiveCarStop", &Level9::FiveCarStop)
      .method("DogHandleEventFirstCompleted", &Level9::DogHandleEventFirstCompleted)
      .method("DogHandleEventSecondCompleted", &Level9::DogHandleEventSecondCompleted)
      .method("DogHandleEventFourCompleted", &Level9::DogHandleEventFourCompleted)
      .method("DogHandleEventFiveCompleted", &Level9::DogHandleEventFiveCompleted)
      .method("MaleStartMove", &Level9::MaleStartMove)
      .method("VictoryPanelAppear", &Level9::VictoryPanelAppear)
      .method("GameLosePanelAppear", &Level9::GameLosePanelAppear);
}

}  // namespace dw
