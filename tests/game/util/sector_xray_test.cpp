// The sniffing fan's mesh and its one shared object; the x-ray scan against real box sweeps; the
// late draw order of x-ray blockers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/util/draw_sector_solid.h"
#include "game/util/xray_block_object.h"
#include "game/util/xray_scan_checker.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

using dw::testing::TempFolder;
using dw::testing::writeFile;

// Fixture for the fan and draw-order tests. The fan is reached through static handles on
// DrawSectorSolid, so these tests look both at what the handles refer to and at how many objects
// named "mesh" the scene really holds.
class SectorTest : public gametest::ControlsTest {
 protected:
  int countNamed(const std::string& name) {
    int n = 0;
    // Counting only live objects keeps one that is destroyed but still listed out of the total.
    rt.scene().forEachObject([&](GameObject& o) { n += o.name() == name && o.isAlive(); });
    return n;
  }
};

TEST_F(SectorTest, FanHasItsRimAnglesAndCounts) {
  GameObject* dog = rt.scene().createObject("Dog_Police");
  dog->transform().setPosition(Vec3(2, 0, 3));
  dog->addComponent<DrawSectorSolid>();
  frame();
  ASSERT_TRUE(DrawSectorSolid::go);
  const auto mesh = DrawSectorSolid::mf->mesh();
  // One centre vertex and 98 rim vertices make 99. Neighbouring rim vertices span 97 triangles,
  // and 97 * 3 gives 291 indices, the last of them 98.
  ASSERT_EQ(mesh->vertices().size(), 99u);
  ASSERT_EQ(mesh->triangles().size(), 291u);
  EXPECT_EQ(mesh->triangles()[0], 0u);
  EXPECT_EQ(mesh->triangles()[1], 1u);
  EXPECT_EQ(mesh->triangles()[2], 2u);
  EXPECT_EQ(mesh->triangles()[290], 98u);
  const Vec3 center = mesh->vertices()[0];
  EXPECT_EQ(center, Vec3(2, 0, 3));
  // Each call also checks that the rim vertex lies 2 units from the centre and level with it, so
  // the angle checks below cover the radius too.
  auto angleOf = [&](std::size_t i) {
    const Vec3 d = mesh->vertices()[i] - center;
    EXPECT_NEAR(glm::length(d), 2.0f, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-5f);
    // Passing x before z puts zero at +z and makes angles grow towards +x: an offset of (-1, 0,
    // 1.732) gives -30 degrees.
    return std::atan2(d.x, d.z) * math::kRad2Deg;  // clockwise from +z seen from above
  };
  EXPECT_NEAR(angleOf(1), -30.0f, 1e-3f);
  // Vertex 98 is 97 steps of 0.6 degrees past the first: -30 + 58.2 = 28.2.
  EXPECT_NEAR(angleOf(98), 28.2f, 1e-3f);
  EXPECT_NEAR(angleOf(2) - angleOf(1), 0.6f, 1e-3f);
  EXPECT_EQ(DrawSectorSolid::go->parent(), dog);
  EXPECT_NEAR(DrawSectorSolid::go->transform().position().y, 0.1f, 1e-5f) << "drawn just above the ground";
  EXPECT_TRUE(DrawSectorSolid::mr->sharedMaterial()->isTransparent());
}

TEST_F(SectorTest, RebuildsShareOneObjectUntilTheDogGoes) {
  GameObject* dog = rt.scene().createObject("Dog_Police");
  dog->addComponent<DrawSectorSolid>();
  frame();
  GameObject* first = DrawSectorSolid::go.get();
  dog->transform().setPosition(Vec3(0, 0, 5));
  key("A");  // the development shortcut rebuilds around the local position
  EXPECT_EQ(countNamed("mesh"), 1);
  // The same object with a new centre vertex shows that the rebuild replaced the mesh contents and
  // did not create a second fan.
  EXPECT_EQ(DrawSectorSolid::go.get(), first);
  EXPECT_EQ(DrawSectorSolid::mf->mesh()->vertices()[0], Vec3(0, 0, 5));

  rt.scene().destroy(dog);
  // The check on the handle comes after a frame, which gives the scene time to finish the
  // destruction.
  frame();
  EXPECT_FALSE(DrawSectorSolid::go) << "gone with the dog";
  GameObject* next = rt.scene().createObject("Dog_Police");
  next->addComponent<DrawSectorSolid>();
  frame();
  EXPECT_EQ(countNamed("mesh"), 1);
  EXPECT_TRUE(DrawSectorSolid::go);
}

// Records the scanner's events in order.
class ScanRecorder : public Component {
 public:
  std::vector<std::string> log;
  void Complete() { log.push_back("complete"); }
  // The bound method receives no argument, so it asks the checker on its own object. This works
  // only if the checker sets scannedCollider() before it fires the event.
  void CompleteWithCollider() {
    const Collider* c = getComponent<XRayScanChecker>()->scannedCollider();
    log.push_back("bound:" + (c ? c->name() : std::string("none")));
  }
};

class XRayTest : public gametest::ControlsTest {
 protected:
  XRayTest() {
    // The type registry is global and outlives each test, so the recorder type is added only the
    // first time the fixture is built.
    if (!TypeRegistry::global().find("XRayTestRecorder")) {
      TypeRegistry::global()
          .add<ScanRecorder>("XRayTestRecorder")
          .method("Complete", &ScanRecorder::Complete)
          .method("CompleteWithCollider", &ScanRecorder::CompleteWithCollider);
    }
    makeCamera(Vec3(0, 0, -10), Vec3(0));
    GameObject* scanner = rt.scene().createObject("Scanner");
    GameObject* center = rt.scene().createObject("boxCastCenter");
    Canvas* canvas = makeCanvas();
    GameObject* bar = rt.scene().createObject("progressImg", &canvas->gameObject());
    image = bar->addComponent<Image>();
    image->fillMethod = ImageFill::Horizontal;
    image->fillAmount = 0;
    checker = scanner->addComponent<XRayScanChecker>();
    checker->boxCastCenter.reset(center);
    checker->boxCastHalfWidth = 0.5f;
    checker->progressImg.reset(image);
    recorder = scanner->addComponent<ScanRecorder>();
    // The two events are hooked up in different ways, one by method name as template data does and
    // one by a C++ listener. Both write to the same log, which therefore shows their order.
    checker->onScanComplete.bindings.push_back({Ref<Component>(recorder), "Complete"});
    checker->onScanCompleteWithCollider.listeners.add([this](Collider* c) {
      recorder->log.push_back("collider:" + (c ? c->name() : std::string("none")));
    });
  }
  // Places a box straight ahead of the cast centre, which stays at the origin, so z is its
  // distance along the sweep.
  BoxCollider* target(const std::string& name, float z) {
    GameObject* o = rt.scene().createObject(name);
    o->transform().setPosition(Vec3(0, 0, z));
    return o->addComponent<BoxCollider>();
  }

  // Plain pointers to components that live on the scene's objects; the fixture does not own them.
  Image* image = nullptr;
  XRayScanChecker* checker = nullptr;
  ScanRecorder* recorder = nullptr;
};

TEST_F(XRayTest, CastsAHundredUnitsByDefaultAndStaysEmptyWithoutHits) {
  EXPECT_EQ(checker->castDis, 100.0f);
  frame(30);
  EXPECT_EQ(checker->progress(), 0.0f);
  EXPECT_EQ(image->fillAmount, 0.0f);
  EXPECT_TRUE(recorder->log.empty());
}

TEST_F(XRayTest, CompletesAfterOneSecondOfTrackingThenDisablesTheCollider) {
  BoxCollider* box = target("Bag", 20);
  frame();  // the first frame with a hit only selects it
  EXPECT_EQ(checker->trackedCollider(), box);
  EXPECT_EQ(checker->progress(), 0.0f);
  // Nine steps of 0.1 s give 0.9, just short of completion; the tenth reaches one second and fires
  // both events.
  frame(9, 0.1f);
  EXPECT_NEAR(checker->progress(), 0.9f, 1e-4f);
  EXPECT_NEAR(image->fillAmount, 0.9f, 1e-4f);
  EXPECT_TRUE(recorder->log.empty());
  frame(1, 0.1f);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"complete", "collider:Bag"}));
  EXPECT_FALSE(box->enabled());
  frame(5, 0.1f);
  EXPECT_EQ(checker->progress(), 0.0f) << "the disabled collider leaves the sweep";
  EXPECT_EQ(recorder->log.size(), 2u) << "each collider completes once";
}

TEST_F(XRayTest, TheColliderEventBindsFromATemplate) {
  TempFolder assets;
  writeFile(assets / "Scan.json", R"({"name": "Scan", "components": [
      {"type": "XRayScanChecker", "boxCastHalfWidth": 0.5,
       "onScanCompleteWithCollider": [{"target": ".", "type": "XRayTestRecorder", "method": "CompleteWithCollider"}]},
      {"type": "XRayTestRecorder"}]})");
  TemplateLibrary library;
  library.setAssetsRoot(assets.path());
  std::vector<std::string> errors;
  auto scan = library.load("Scan", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  checker->setEnabled(false);  // only the template's scanner scans
  GameObject* scanner = instantiate(*scan, rt.scene());
  // The template names no cast centre, so the scanner's own object serves as one.
  scanner->getComponent<XRayScanChecker>()->boxCastCenter.reset(scanner);
  target("Bag", 20);
  frame();
  // After the selecting frame, eleven steps of 0.1 s make 1.1 s, past the one-second mark with a
  // step to spare.
  frame(11, 0.1f);
  EXPECT_EQ(scanner->getComponent<ScanRecorder>()->log, std::vector<std::string>{"bound:Bag"});
}

TEST_F(XRayTest, LosingTheTrackedColliderResetsAndASecondOneDoesNotInterrupt) {
  BoxCollider* near = target("Near", 10);
  frame();
  frame(5, 0.1f);
  EXPECT_NEAR(checker->progress(), 0.5f, 1e-4f);
  BoxCollider* far = target("Far", 30);
  frame(2, 0.1f);
  EXPECT_NEAR(checker->progress(), 0.7f, 1e-4f) << "another collider in the sweep changes nothing";
  near->gameObject().setActive(false);
  frame(1, 0.1f);
  // The frame that loses the tracked collider both resets the progress and selects the next one,
  // without adding time for it.
  EXPECT_EQ(checker->progress(), 0.0f);
  EXPECT_EQ(checker->trackedCollider(), far) << "the first remaining hit is tracked next";
  near->gameObject().setActive(true);
  frame(1, 0.1f);
  // Near is back and closer, yet Far keeps its tracking: one step of 0.1 s counts, where a switch
  // would have left the progress at zero.
  EXPECT_NEAR(checker->progress(), 0.1f, 1e-4f);
}

TEST_F(SectorTest, XRayBlockerMovesOnlyItsOwnMaterials) {
  GameObject* a = rt.scene().createObject("Wall");
  auto* wall = a->addComponent<MeshRenderer>();
  wall->materialName = "brick";
  GameObject* b = rt.scene().createObject("OtherWall");
  auto* other = b->addComponent<MeshRenderer>();
  other->materialName = "brick";
  a->addComponent<XRayBlockObject>();
  // A blocker on an object with no MeshRenderer has to get through the frame as well.
  rt.scene().createObject("Bare")->addComponent<XRayBlockObject>();
  frame();
  // Both walls name the same "brick" material. The blocked wall reads 3002 while the other still
  // reads 2000, so the change did not reach the material through the shared name.
  EXPECT_EQ(wall->material().renderQueue(), 3002);
  EXPECT_EQ(other->sharedMaterial()->renderQueue(), 2000);
}

}  // namespace
}  // namespace dw
