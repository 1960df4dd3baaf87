#!/usr/bin/python3
# A screen reader's walk over every window of the program on the accessibility bus: writes each object as
# "role<TAB>name<TAB>window" to the log, and names what a reader would stumble over: a control named only by
# its current value, two lists of one window that sound alike, a password text, a button without a name, a
# window that is a mere filler, and (given WORD) an editor's text where WORD is not a run marked as a spelling
# mistake. Exits 1 with one line per fault.
# Usage: atspi_walk.py PID LOG [WORD]
import sys
import time

import pyatspi

pid = int(sys.argv[1])
log = open(sys.argv[2], "w", encoding="utf-8")
misspelt = sys.argv[3] if len(sys.argv) > 3 else None
misspelt_heard = []  # the attribute runs read at the misspelt word, one per text that holds it
faults = []


def read_misspelt(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return
    content = text.getText(0, -1)
    at = content.find(misspelt)
    if at < 0:
        return
    # The dictionary is read on a thread when its first word is asked about: the word is marked once it is there.
    for _ in range(50):
        run = text.getAttributes(at + 1)
        if "invalid:spelling" in run[0]:
            break
        time.sleep(0.1)
    misspelt_heard.append(run)
    if "invalid:spelling" not in run[0] or (run[1], run[2]) != (at, at + len(misspelt)):
        faults.append(f"{misspelt!r} at {at} is read with the attributes {run!r}, not as a spelling mistake")


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:  # a node that left the tree while walked
        return ""


def walk(node, window, depth=0):
    if depth > 40:
        return
    role = role_of(node)
    name = node.name or ""
    log.write(f"{role}\t{name}\t{window}\n")
    if role == "password text":
        faults.append(f"{window}: a password text ({name!r})")
    if role in ("push button", "toggle button") and not name.strip():
        faults.append(f"{window}: a button without a name")
    if misspelt and role == "text":
        read_misspelt(node)
    if role == "combo box":
        lists.setdefault(window, []).append(name)
        if not name.strip():
            faults.append(f"{window}: a list without a name")
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, window, depth + 1)


def find_application():
    for candidate in pyatspi.Registry.getDesktop(0):
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                return candidate
        except Exception:  # another application leaving the bus
            continue
    return None


# The program registers on the bus a moment after its windows appear.
application = None
for _ in range(100):
    application = find_application()
    if application is not None and application.childCount > 0:
        break
    time.sleep(0.1)
if application is None:
    print(f"no application of process {pid} on the accessibility bus")
    sys.exit(1)

lists = {}
for index in range(application.childCount):
    top = application.getChildAtIndex(index)
    if top is None:
        continue
    if role_of(top) == "filler":
        faults.append(f"window {top.name!r} is a filler")
    walk(top, top.name)

# Every list names its purpose: not one of the items it offers, and not the name of another list of its window.
items = {"Светло-голубой", "Черный", "Голубой", "Розовый", "Серый", "Зеленый", "Салатовый", "Бордовый", "Синий",
         "Оливковый", "Пурпурный", "Красный", "Серебристый", "Морская волна", "Белый", "Желтый", "Неустановленно",
         "left", "right", "top", "middle", "bottom", "absmiddle", "texttop", "baseline"}
for window, names in lists.items():
    if len(set(names)) != len(names):
        faults.append(f"{window}: lists that sound alike: {names}")
    for name in names:
        if name in items:
            faults.append(f"{window}: a list named by its current item {name!r}")
if misspelt and not misspelt_heard:
    faults.append(f"no text holds {misspelt!r}")
log.close()
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
