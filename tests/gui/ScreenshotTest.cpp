// One run of larkbeam-config in a real window (X server, normally Xvfb): read
// the configuration from the virtual beacon and take a picture of the window
// as the X server shows it. The picture goes to the build's artefacts; with
// LARKBEAM_UPDATE_SCREENSHOT=1 it also replaces docs/screenshot-linux.png.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "GuiSupport.h"
#include "ui/ControlIds.h"

using namespace larkbeam::ui;
using namespace larkbeam::ui::test;

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void screenshotAfterRead() {
    QVERIFY2(QGuiApplication::platformName() == "xcb", "needs a real X server");
    larkbeam::test::SimHarness sim(larkbeam::test::SimConfig().Generation(2));
    QVERIFY(sim.Start());
    Program p;
    QVERIFY(p.Started());
    QVERIFY(QTest::qWaitForWindowExposed(&p.Window()));
    p.ChoosePort(sim.DevicePath());
    p.Press(IDC_READ_CONFIG);
    QVERIFY2(p.WaitStatus("Read Config Successful"), qPrintable(p.Status()));
    p.Settle(500);

    const QRect frame = p.Window().frameGeometry();
    const QPixmap shot =
        p.Window().screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(!shot.isNull());
    std::filesystem::create_directories(LARKBEAM_ARTIFACTS_DIR);
    const QString artefact = QString(LARKBEAM_ARTIFACTS_DIR) + "/screenshot-linux.png";
    QVERIFY(shot.save(artefact));
    if (qgetenv("LARKBEAM_UPDATE_SCREENSHOT") == "1")
      QVERIFY(shot.save(QString(LARKBEAM_SOURCE_DIR) + "/docs/screenshot-linux.png"));
  }
};

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
