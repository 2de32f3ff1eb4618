// A link's child marks follow whether it is valid or broken.
#include "vidade/configs/vidade_link_visibilities.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

// Puts a valid mark and a broken mark on the link template, builds an invalid preview link from
// it, and then changes the link's state step by step. After each change a step and a drain let the
// marks catch up before they are read.
TEST_F(VidadeTest, ValidAndBrokenMarksFollowTheLink) {
  makeBridgeLevel();
  // The marks go onto the template before the command runs, so that the link made from it carries
  // them too.
  auto& templ = *woodConfig->prefab;
  auto& valid = engine::SceneObject::create("ValidMark", &templ.transform());
  valid.addComponent<V::VidadeLinkValidVisibility>();
  engine::SceneObject::create("Content", &valid.transform());
  auto& broken = engine::SceneObject::create("BrokenMark", &templ.transform());
  broken.addComponent<V::VidadeLinkBrokenVisibility>();
  engine::SceneObject::create("Content", &broken.transform());

  V::AddRemoveVidadeLink::BuildVidadeLinkCommand preview;
  preview.LinkConfig = woodConfig;
  preview.StartJointPosition_PS = {0, 0};
  preview.EndJointPosition_PS = {2, 0};
  preview.IsPreview = true;
  preview.IsValid = false;
  V::AddRemoveVidadeLink::BuildVidadeLinkCommand out;
  ASSERT_TRUE(ChangeHistory::performCommand(preview, &out, false));
  step(2);
  drain();
  V::VidadeLinkComponent* link = out.VidadeLinkInstance.get();
  ASSERT_NE(link, nullptr);
  engine::Transform* validMark = link->transform().find("ValidMark");
  engine::Transform* brokenMark = link->transform().find("BrokenMark");
  ASSERT_NE(validMark, nullptr);
  ASSERT_NE(brokenMark, nullptr);
  // The content below the mark is what gets switched; the mark object itself is not checked.
  EXPECT_FALSE(validMark->child(0).sceneObject().activeSelf());
  link->setIsValid(true);
  step(1);
  drain();
  EXPECT_TRUE(validMark->child(0).sceneObject().activeSelf());
  EXPECT_FALSE(brokenMark->child(0).sceneObject().activeSelf());
  // Breaking is tested on a link that was just made valid, so the broken content was seen hidden
  // before it appears.
  link->breakLink({}, {});
  step(1);
  drain();
  EXPECT_TRUE(brokenMark->child(0).sceneObject().activeSelf());
}

}  // namespace
}  // namespace vidadetest
