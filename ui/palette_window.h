// What the three tag palettes share: a small floating tool window of flat buttons built from the button
// table.
#pragma once

#include "core/palette_buttons.h"

#include <QToolButton>
#include <QWidget>

class PaletteWindow : public QWidget
{
    Q_OBJECT
public:
    PaletteWindow(zarvik::PaletteId palette, const QString &caption, QSize client_size, QWidget *parent);

    QToolButton *button(QLatin1StringView name) const;

    // The least outer width that shows every button with the design's margin on both sides and the whole
    // caption in the window manager's title bar (a bold face, with room for its icon and close box).
    int minimum_outer_width() const;

signals:
    // A snippet button was clicked: the snippet goes in at the editor's caret.
    void snippet_requested(const QString &snippet);
    // A wizard button was clicked.
    void wizard_requested(zarvik::ButtonAction wizard);
    // The close box hid the palette: its toggle and check item are released.
    void closed(zarvik::PaletteId palette);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void button_clicked(const zarvik::PaletteButton &button);
    zarvik::PaletteId palette_;
};
