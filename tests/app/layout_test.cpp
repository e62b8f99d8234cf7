// The face both windows are built from: every control inside its panel, the panels inside the
// window, one button for each command, and the host offsets that centre the window on a screen.
#include <QSet>
#include <QTest>

#include "app/window_layout.h"

namespace layout = toa::app::layout;

namespace {

bool inside(layout::Box outer, layout::Box inner) {
    return inner.left >= 0 && inner.top >= 0 && inner.left + inner.width <= outer.width &&
           inner.top + inner.height <= outer.height;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsLieInsideTheirPanels();
    void oneButtonForEachCommand();
    void hostOffsets_data();
    void hostOffsets();
};

void LayoutTest::controlsLieInsideTheirPanels() {
    // The panels may reach one pixel past the client area, as the window was drawn.
    const layout::Box window{0, 0, layout::kClientWidth + 1, layout::kClientHeight + 1};
    for (const layout::Panel& panel : layout::panels()) {
        QVERIFY2(inside(window, panel.box), panel.name.data());
    }
    const auto panelOf = [](int index) { return layout::panels()[std::size_t(index)].box; };
    for (const layout::Label& label : layout::labels()) {
        QVERIFY2(inside(panelOf(label.panel), label.box), label.name.data());
    }
    for (const layout::Button& button : layout::buttons()) {
        QVERIFY2(inside(panelOf(button.panel), button.box), button.name.data());
    }
}

void LayoutTest::oneButtonForEachCommand() {
    QSet<int> commands;
    for (const layout::Button& button : layout::buttons()) {
        QVERIFY2(!commands.contains(int(button.command)), button.name.data());
        commands.insert(int(button.command));
    }
    QCOMPARE(commands, (QSet<int>{int(layout::Command::exportar), int(layout::Command::importar),
                                  int(layout::Command::salir), int(layout::Command::ayuda)}));
}

void LayoutTest::hostOffsets_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("1280 x 800") << 1280 << 800 << 324 << 267;
    QTest::newRow("odd sizes round down") << 1025 << 767 << 196 << 250;
    QTest::newRow("screen smaller than the window") << 600 << 200 << -16 << -33;
}

void LayoutTest::hostOffsets() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, x);
    QFETCH(int, y);
    const layout::Point offsets = layout::hostOffsets(screenWidth, screenHeight);
    QCOMPARE(offsets.x, x);
    QCOMPARE(offsets.y, y);
}

QTEST_GUILESS_MAIN(LayoutTest)
#include "layout_test.moc"
