#pragma once

// The program's window standing behind a long run: one button, and counts of its clicks and
// paints, so a test can tell whether the window still answered.

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace testsupport {

struct BusyWindow : QWidget {
    BusyWindow()
    {
        button = new QPushButton(QStringLiteral("Open"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        show();
    }
    QPushButton* button;
    int clicks = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}   // namespace testsupport
