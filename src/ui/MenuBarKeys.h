#pragma once

class QMenuBar;

namespace ui {

// The menu bar is reached from the keyboard as on the desktops: Alt pressed and released
// alone lights its first title, and F10 opens its first menu. Left and Right then walk every
// title, those without a menu too, from an open menu as well (the menus beside it open on the
// way until a title without one is lit); Down or Enter opens a title's menu, Enter or Space
// triggers a title without one; Escape or Alt again goes back to where the focus was. Alt held
// with another key, or AltGr, leaves it alone. The bar gets a style of its own, a copy of the
// program's that does the Alt part and shows the title it chose. Called once the bar has its
// menus.
void reachByKeyboard(QMenuBar& bar);

} // namespace ui
