// The tests' own main: the Qt application object that the plan drawing
// needs (the renderer's fonts), made on the offscreen platform so that no
// display is needed, as ostrel-qt makes it for `ostrel plan`.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 3;
  char name[] = "test_cli";
  char platformFlag[] = "-platform";
  char platform[] = "offscreen";
  char* qtArgv[] = {name, platformFlag, platform, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
