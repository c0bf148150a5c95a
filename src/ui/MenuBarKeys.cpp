#include "ui/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace ui {
namespace {

// The bar's own style, which answers that Alt leads to the bar. The bar then does the rest:
// Alt alone, the titles' walk, opening a menu from the keyboard.
class AltReachesTheBar final : public QProxyStyle {
public:
    explicit AltReachesTheBar(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    // Some styles (Fusion among them) light a title only while its menu is open, so the title
    // that Alt chose looked like no title at all. Chosen from the keyboard, it is lit as open.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* title = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && title && title->state.testFlag(State_Selected) && widget &&
            widget->hasFocus()) {
            QStyleOptionMenuItem lit = *title;
            lit.state |= State_Sunken;
            QProxyStyle::drawControl(element, &lit, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

bool reachable(const QAction* title) {
    return title->isVisible() && title->isEnabled() && !title->isSeparator();
}

QAction* firstOpenable(const QMenuBar& bar) {
    for (QAction* title : bar.actions())
        if (reachable(title))
            return title;
    return nullptr;
}

// The next title that the bar's own walk reaches from from, one way (step 1) or the other
// (step -1), round the bar.
QAction* titleBeside(const QMenuBar& bar, const QAction* from, int step) {
    const QList<QAction*> titles = bar.actions();
    const qsizetype count = titles.size();
    const qsizetype start = titles.indexOf(from);
    for (qsizetype k = 1; start >= 0 && k < count; ++k) {
        QAction* title = titles.at((start + step * k + count * k) % count);
        if (reachable(title))
            return title;
    }
    return nullptr;
}

// An open menu hands Left and Right to the bar, which lights the next title with its menu open;
// a title without a menu opens nothing, and the keyboard went back to the window's field, so
// the walk stopped there. Where the next title has no menu, the menu is left as Escape leaves it
// (its title lit, the bar walking from the keyboard, the focus to go back where it was), and
// the bar takes the arrow from there.
class MenusHandOnTheWalk final : public QObject {
public:
    explicit MenusHandOnTheWalk(QMenuBar& bar) : QObject(&bar), bar(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = stepOf(*key);
        if (step == 0 || opensASubmenu(*menu, *key))
            return false;
        const QAction* next = titleBeside(bar, menu->menuAction(), step);
        if (!next || next->menu())
            return false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &escape);
        QKeyEvent arrow(QEvent::KeyPress, key->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &arrow);
        return true;
    }

private:
    Qt::Key forwardKey() const { return bar.isRightToLeft() ? Qt::Key_Left : Qt::Key_Right; }

    // 1 towards the bar's later titles, -1 towards its earlier ones, 0 for another key.
    int stepOf(const QKeyEvent& key) const {
        if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier)
            return 0;
        if (key.key() == forwardKey())
            return 1;
        if (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right)
            return -1;
        return 0;
    }

    // The forward key on an item with a menu of its own opens that one.
    bool opensASubmenu(const QMenu& menu, const QKeyEvent& key) const {
        return key.key() == forwardKey() && menu.activeAction() && menu.activeAction()->menu();
    }

    QMenuBar& bar;
};

} // namespace

void reachByKeyboard(QMenuBar& bar) {
    // The same style as the rest of the program, as a fresh copy the bar owns.
    auto* style = new AltReachesTheBar(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(&bar);
    bar.setStyle(style);

    auto* handOn = new MenusHandOnTheWalk(bar);
    for (const QAction* title : bar.actions())
        if (QMenu* menu = title->menu())
            menu->installEventFilter(handOn);

    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar.window());
    QObject::connect(f10, &QShortcut::activated, &bar, [&bar] {
        if (QAction* first = firstOpenable(bar))
            bar.setActiveAction(first);
    });
}

} // namespace ui
