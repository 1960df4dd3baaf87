// The HTML elements and attributes the editor knows by name: what completion offers and which elements have
// no end tag. Written out from the HTML living standard's index of elements and index of attributes.
#pragma once

#include <QStringList>
#include <QStringView>

namespace zarvik {

// The elements of the standard's index, lower case, in alphabetical order (svg and math included).
const QStringList &html_element_names();

// Whether `name` (any case) is a void element: it has no contents and no end tag (br, img, meta...). The
// obsolete void elements a parser still treats so (param, keygen, frame...) count too.
bool is_void_element(QStringView name);

// Whether `name` (any case) is one of html_element_names().
bool is_known_element(QStringView name);

// The attributes that may stand on `element` (any case): its own ones and the global ones (the common event
// handler attributes among them), lower case, sorted, without repeats. An unknown element gets the global
// ones.
QStringList html_attribute_names(QStringView element);

} // namespace zarvik
