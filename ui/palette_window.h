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

    zarvik::PaletteId palette() const { return palette_; }
    QToolButton *button(QLatin1StringView name) const;

protected:
    // FormClose: the close box hides the palette and releases its toggle and check item.
    void closeEvent(QCloseEvent *event) override;
    // Runs a button that opens a wizard; snippet buttons are handled here.
    virtual void open_wizard(zarvik::ButtonAction action) = 0;

private:
    void button_clicked(const zarvik::PaletteButton &button);
    zarvik::PaletteId palette_;
};
