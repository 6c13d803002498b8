#!/usr/bin/python3
# Debian's own Python, where python3-pyatspi installs.
"""Plays one scene against the running volutra on a desktop (desktop_test.sh):
reads it over AT-SPI as a screen reader does, presses keys with xdotool as a
user does, and reads the screen, the window places and the clipboard.

Usage: desktop_walk.py SCENE[:ARGUMENT] PID SCRATCH
"""
import os
import struct
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Drawing a volutra"


def fail(message):
    sys.exit(f"{SCENE}: {message}")


# Events from the bus, as (type, role name, name, description), in order.
EVENTS = []


def listen(event):
    try:
        EVENTS.append((event.type, event.source.getRoleName(), event.source.name,
                       event.source.description))
    except Exception:  # the source may be gone already
        pass


def pump(seconds):
    """Takes in the bus's events for this long."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(what, seconds=10):
    """what()'s first true answer, waiting for it; None after `seconds`."""
    end = time.time() + seconds
    while time.time() < end:
        answer = what()
        if answer:
            return answer
        pump(0.05)
    return None


def application(pid):
    def joined():
        if not os.path.exists(f"/proc/{pid}"):
            fail("the program ended before it showed up on the accessibility bus")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        return None
    return wait_for(joined, 30) or fail("the program never showed up on the accessibility bus")


def walk(node, found=None):
    """Every node under node."""
    found = [] if found is None else found
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.append(child)
            walk(child, found)
    return found


def find(root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def extents(node):
    """(x, y, width, height) on the screen."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def press(node):
    actions = node.queryAction()
    actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))


def keys(*names):
    """Types the keys into the focused window, as the keyboard would."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def screen_size():
    out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                         check=True).stdout.split()
    return (0, 0, int(out[0]), int(out[1]))


def client_place(title):
    """The window's client area on the screen, (x, y, width, height)."""
    out = subprocess.run(["xwininfo", "-name", title], capture_output=True, text=True,
                         check=True).stdout
    value = {}
    for line in out.splitlines():
        key, _, rest = line.strip().partition(":")
        value[key] = rest.strip()
    return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
            int(value["Width"]), int(value["Height"]))


def main_window(app):
    return wait_for(lambda: find(app, "frame", TITLE)) or fail("no window")


def focus_the_window():
    """Once the window manager has framed the window, gives it the focus."""
    wait_for(lambda: b"=" in subprocess.run(["xprop", "-name", TITLE, "_NET_FRAME_EXTENTS"],
                                             capture_output=True).stdout, 30) or fail("never framed")
    for _ in range(20):
        if subprocess.run(["xdotool", "search", "--name", f"^{TITLE}$", "windowactivate", "--sync"],
                          capture_output=True, timeout=10).returncode == 0:
            return
        pump(0.2)
    fail("the window never took the focus")


# The error box: read as a screen reader reads it ---------------------------

def error_box(app):
    """The alert that is up, once it is."""
    def up():
        for node in walk(app):
            if node.getRoleName() == "alert" and showing(node):
                return node
        return None
    return wait_for(up) or fail("no error box came up")


def read_box(app, message):
    """Checks the box that is up reads `message`, then closes it with OK."""
    box = error_box(app)
    pump(0.5)
    if box.name != "Volutra":
        fail(f"the box is named {box.name!r}")
    if box.description != message:
        fail(f"the box's description is {box.description!r}, expected {message!r}")
    texts = [n for n in walk(box) if "Text" in pyatspi.utils.listInterfaces(n)]
    read = [n.queryText().getText(0, -1) for n in texts]
    if read != [message]:
        fail(f"the box's text reads {read!r}, expected {message!r}")
    images = [n.name for n in walk(box) if n.getRoleName() == "image"]
    if images != ["error"]:
        fail(f"the box's icons are named {images!r}")
    # Announced: the alert, with its description, became the active window.
    if not any(t == "window:activate" and r == "alert" and d == message for t, r, _, d in EVENTS):
        fail(f"the box was never announced: {EVENTS!r}")
    EVENTS.clear()
    press(find(box, "push button", "OK"))
    wait_for(lambda: not showing(box) or None, 5)


def scene_error_box(app, scratch):
    window = main_window(app)
    pyatspi.Registry.registerEventListener(listen, "window:activate")
    find(window, "text", "dot size").queryEditableText().setTextContents("abc")
    press(find(window, "push button", "draw spiral"))
    read_box(app, os.environ["EXPECT_NOT_AN_INTEGER"].replace("<text>", "abc") + ".")
    find(window, "text", "dot size").queryEditableText().setTextContents("3")
    name = "/nonexistent/volutra.bmp"
    find(window, "text", "file name").queryEditableText().setTextContents(name)
    press(find(window, "push button", "save image"))
    read_box(app, os.environ["EXPECT_CANNOT_CREATE"].replace("<name>", name) + ".")


def scene_error_box_place(app, scratch):
    """On a large screen the box comes up over the window, not mid-screen."""
    window = main_window(app)
    find(window, "text", "dot size").queryEditableText().setTextContents("abc")
    press(find(window, "push button", "draw spiral"))
    error_box(app)
    box = wait_for(lambda: subprocess.run(["xwininfo", "-name", "Volutra"], capture_output=True)
                   .returncode == 0) and client_place("Volutra")
    form = client_place(TITLE)
    centre = lambda r: (r[0] + r[2] / 2, r[1] + r[3] / 2)
    (bx, by), (fx, fy) = centre(box), centre(form)
    # Client areas: the two frames' title bars differ by a few pixels.
    if abs(bx - fx) > 16 or abs(by - fy) > 16:
        fail(f"the box's centre is at ({bx}, {by}), the window's at ({fx}, {fy})")
    print(f"box centred at ({bx}, {by}), the window at ({fx}, {fy})")


# The formulas' ink on the window's colour --------------------------------

def grab_screen():
    """The screen as rows of (r, g, b), read with xwd."""
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        fail(f"xwd gave {bits_per_pixel} bits a pixel")
    start = header_size + 12 * ncolors
    size = bits_per_pixel // 8

    def pixel(x, y):
        at = start + y * bytes_per_line + size * x
        p = int.from_bytes(data[at:at + size], "little" if byte_order == 0 else "big")
        return ((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
    return pixel, width, height


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


BLUE_LABELS = ["r = a exp(k     )", "k = 1 / tan ", "φ", "θ", "a", "r = a "]


def scene_formula_ink(app, scratch):
    """Each blue label's ink as it is on the screen: the description's blue on
    a light window, else a blue that keeps 4.5 : 1 against the window."""
    theme = SCENE.partition(":")[2]
    window = main_window(app)
    wait_for(lambda: showing(window), 10)
    pump(1)
    pixel, _, _ = grab_screen()
    labels = [n for n in walk(window) if n.getRoleName() == "label" and n.name in BLUE_LABELS]
    if sorted({n.name for n in labels}) != sorted(BLUE_LABELS):
        fail(f"found the labels {[n.name for n in labels]}")
    for label in labels:
        x, y, w, h = extents(label)
        colours = {}
        for py in range(y, y + h):
            for px in range(x, x + w):
                c = pixel(px, py)
                colours[c] = colours.get(c, 0) + 1
        ground = max(colours, key=colours.get)
        ink = max(colours, key=lambda c: contrast(c, ground))
        ratio = contrast(ink, ground)
        print(f"{label.name!r}: ink {ink} on {ground}, {ratio:.2f} : 1")
        if theme == "light":
            if ink != (0, 0, 255):
                fail(f"{label.name!r} is drawn in {ink}, not in blue")
        else:
            if luminance(ground) > 0.1:
                fail(f"the window's colour {ground} is not dark: the theme did not take")
            if ratio < 4.5 or not (ink[2] > ink[0] and ink[2] > ink[1]):
                fail(f"{label.name!r} is drawn in {ink} on {ground}: {ratio:.2f} : 1")


# Keys: copy and the picture's menu from anywhere ---------------------------

def clipboard(target):
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"],
                          capture_output=True, timeout=10).stdout


def png_pixels(data):
    """An 8-bit RGB or RGBA PNG, not interlaced, as (width, height, rows of (r, g, b))."""
    import zlib
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("the clipboard's image/png is no PNG")
    at, chunks, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"a PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    size = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(chunks), width * size, [], bytearray(width * size)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def popups():
    """The program's popup windows on the screen (menus), as (x, y, width, height)."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "volutra"],
                         capture_output=True, text=True).stdout.split()
    found = []
    for window in ids:
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Override Redirect State: yes" in info and "IsViewable" in info:
            value = {k.strip(): v.strip() for k, _, v in (l.partition(":") for l in info.splitlines())}
            place = (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
                     int(value["Width"]), int(value["Height"]))
            if place[2] > 1 and place[3] > 1:
                found.append(place)
    return found


def menu_opens_at_the_picture(app, picture, key):
    """The picture's menu: two items, at the picture (an entry's own has seven)."""
    keys(key)
    menu = wait_for(popups) or fail(f"{key} opened no menu")
    x, y, _, h = menu[0]
    if len(menu) != 1 or not inside((x, y, 1, 1), extents(picture)) or h > 80:
        fail(f"{key} opened the menus {menu}, the picture is at {extents(picture)}")
    keys("Escape")
    wait_for(lambda: not popups(), 5) or fail(f"Escape left the menus {popups()} open")


def scene_keys(app, scratch):
    window = main_window(app)
    picture = find(window, "image", "spiral picture")
    focus_the_window()
    # From the close button, where the focus starts, to the φ entry, whose
    # text Tab selects: there Ctrl+C is the entry's.
    keys("Tab", "Tab")
    phi = find(window, "text", "φ (degrees)")
    wait_for(lambda: phi.getState().contains(pyatspi.STATE_FOCUSED)) or fail("Tab did not reach φ")
    keys("ctrl+c")
    copied = wait_for(lambda: clipboard("UTF8_STRING") or None, 5)
    if copied != b"85":
        fail(f"Ctrl+C in the entry copied {copied!r}")
    keys("ctrl+shift+c")
    image = wait_for(lambda: b"image/png" in clipboard("TARGETS") or None, 5)
    image or fail("Ctrl+Shift+C put no picture on the clipboard")
    width, height, rows = png_pixels(clipboard("image/png"))
    pixel, _, _ = grab_screen()
    x, y, w, h = extents(picture)
    shown = [[pixel(x + i, y + j) for i in range(w)] for j in range(h)]
    if (width, height) != (w, h) or rows != shown:
        fail(f"the clipboard holds a {width} x {height} picture unlike the {w} x {h} one shown")
    for key in ("Menu", "shift+F10"):
        menu_opens_at_the_picture(app, picture, key)


# A save you can see ---------------------------------------------------------

def scene_save(app, scratch):
    window = main_window(app)
    pyatspi.Registry.registerEventListener(listen, "object:", "window:")
    focus_the_window()
    pump(0.5)
    before = client_place(TITLE)
    keys("ctrl+s")
    saved = os.path.join(scratch, "c:\\volutra.bmp")  # the default name, as typed
    wait_for(lambda: os.path.exists(saved), 10) or fail(f"Ctrl+S wrote no {saved!r}: {os.listdir(scratch)}")
    size = os.path.getsize(saved)
    if size != 750054:
        fail(f"the file holds {size} bytes")
    told = f"Saved {saved}, 750,054 bytes"

    def note():
        for node in walk(app):
            if node.getRoleName() == "notification" and showing(node):
                return node
        return None
    shown = wait_for(note, 5) or fail("no note came up")
    if shown.name != told:
        fail(f"the note says {shown.name!r}, expected {told!r}")
    pump(0.3)
    if not any(t.endswith("showing") and r == "notification" and n == told for t, r, n, _ in EVENTS):
        fail(f"the note was never announced: {[e for e in EVENTS if 'Saved' in str(e)]!r}")
    if client_place(TITLE) != before:
        fail(f"the window moved from {before} to {client_place(TITLE)}")
    # Gone after a few seconds, by itself.
    started = time.time()
    wait_for(lambda: not showing(shown) or None, 10) or fail("the note stays up")
    print(f"the note {told!r} went after {time.time() - started + 0.3:.1f} s")


# Short screens: every control within reach --------------------------------

# The tab stops, in order, from the close button, where the focus starts.
TAB_STOPS = [("push button", "閉じる(C)"), ("push button", "draw spiral"), ("text", "φ (degrees)"),
             ("text", "file name"), ("push button", "save image"), ("text", "canvas width"),
             ("text", "canvas height"), ("text", "a numerator"), ("text", "a denominator"),
             ("text", "dot size"), ("text", "dot density"), ("radio button", "Archimedes's"),
             ("radio button", "cut"), ("text", "default theta")]
VERTICAL_BAR = "scroll the window up and down"


def focused(window):
    for node in walk(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def in_view(window, node):
    """Whole on the screen, inside the client area and clear of its scroll bars."""
    place = extents(node)
    if not inside(place, client_place(TITLE)) or not inside(place, screen_size()):
        return False
    for bar in walk(window):
        if bar.getRoleName() == "scroll bar" and showing(bar):
            x, y, w, h = extents(bar)
            px, py, pw, ph = place
            if px < x + w and x < px + pw and py < y + h and y < py + ph:
                return False
    return True


def frame_place(title):
    """The window's frame on the screen, from the window manager's _NET_FRAME_EXTENTS."""
    out = subprocess.run(["xprop", "-name", title, "_NET_FRAME_EXTENTS"], capture_output=True,
                         text=True).stdout
    if "=" not in out:
        return None
    left, right, top, bottom = (int(v) for v in out.split("=")[1].split(","))
    x, y, w, h = client_place(title)
    return (x - left, y - top, w + left + right, h + top + bottom)


def scene_short_screen(app, scratch):
    window = main_window(app)
    focus_the_window()
    # Framed, with the frame's title bar and edges on the screen.
    wait_for(lambda: frame_place(TITLE) and inside(frame_place(TITLE), screen_size()), 5) or \
        fail(f"the frame {frame_place(TITLE)} is not on the screen {screen_size()}")
    bars = [n for n in walk(window) if n.name == VERTICAL_BAR and showing(n)]
    if not bars:
        fail("no scroll bar on a screen too short for the window")
    for k, (role, name) in enumerate(TAB_STOPS + TAB_STOPS[:1]):
        if k:
            keys("Tab")

        def reached():
            node = focused(window)
            return node if node and (node.getRoleName(), node.name) == (role, name) else None
        node = wait_for(reached, 5) or fail(f"Tab {k} reached {focused(window) and focused(window).name!r}, not {name!r}")
        wait_for(lambda: in_view(window, node), 3) or \
            fail(f"{name!r} has the focus at {extents(node)}, out of view in {client_place(TITLE)}")
    # The wheel scrolls the picture's lower rows into view.
    picture = find(window, "image", "spiral picture")
    x, y, w, h = client_place(TITLE)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "5", "4"], check=True)  # up, to the top
    wait_for(lambda: in_view(window, find(window, "text", "dot size")), 3) or fail("the wheel did not scroll up")
    subprocess.run(["xdotool", "click", "--repeat", "10", "5"], check=True)  # down, to the end
    px, py, pw, ph = extents(picture)
    wait_for(lambda: extents(picture)[1] + extents(picture)[3] <= y + h, 3) or \
        fail(f"the wheel left the picture's bottom at {extents(picture)}, the window ends at {y + h}")


def scene_large_screen(app, scratch):
    """Where the screen holds the window, nothing scrolls: the controls at their places."""
    window = main_window(app)
    focus_the_window()
    pump(0.5)
    if any(n.name == VERTICAL_BAR and showing(n) for n in walk(window)):
        fail("a scroll bar on a screen that holds the window")
    x, y, _, _ = client_place(TITLE)
    for role, name, place in (("push button", "閉じる(C)", (20, 620, 75, 53)),
                              ("image", "spiral picture", (120, 168, 500, 500)),
                              ("text", "default theta", (300, 92, 53, 20))):
        cx, cy, cw, ch = extents(find(window, role, name))
        if (cx - x, cy - y, cw, ch) != place:
            fail(f"{name!r} is at {(cx - x, cy - y, cw, ch)}, not at {place}")


SCENE = sys.argv[1]


def main():
    pid = int(sys.argv[2])
    scratch = sys.argv[3]
    app = application(pid)
    globals()["scene_" + SCENE.partition(":")[0].replace("-", "_")](app, scratch)


main()
