// The program speaks Russian whatever the system's language: Qt's own dialogs and buttons included.
#pragma once

// Makes Russian the default locale (numbers, dates, sizes, file types' names) and installs Qt's Russian
// translation with the few words it lacks ("Папка", "Диск"). Call once, after the application exists.
void use_russian_interface();
