#!/usr/bin/python3
"""Draws every picture of Tidora's two windows into resources/images/ and writes pictures.qrc.

Run from anywhere:  /usr/bin/python3 resources/draw_pictures.py

The look is one family: black window, charcoal controls, navy for the highlighted state, a light
grey for what is open, steel blue and the warm red of the progress bar as accents.  Shapes are
drawn four times larger and scaled down, so edges stay smooth at the small sizes the windows use;
text is drawn at its final size with WenQuanYi Micro Hei so that it stays sharp.

Every picture is drawn twice: at its size ("Foo.png") and at twice its size ("Foo@2x.png", the
name Qt looks for on a screen with a device pixel ratio of 2).  Coordinates stay in the pixels of
the plain picture; the zoom Z multiplies them, so both come from the same drawing code.

The output is deterministic: running the script twice gives the same files.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
S = 4  # supersampling factor for shapes
Z = 1  # zoom of the pictures being drawn: 1, then 2 for the "@2x" set

# ---------------------------------------------------------------- palette
BLACK = (0, 0, 0)
INK = (233, 239, 245)            # log text colour of the windows
CHARCOAL_TOP = (72, 76, 86)
CHARCOAL_BOTTOM = (34, 36, 42)
CHARCOAL_EDGE = (96, 102, 116)
NAVY_TOP = (44, 86, 168)
NAVY_BOTTOM = (16, 36, 88)
NAVY_EDGE = (112, 160, 236)
PRESSED_TOP = (12, 26, 64)
PRESSED_BOTTOM = (30, 58, 122)
PRESSED_EDGE = (76, 116, 196)
LIGHT_TOP = (238, 240, 244)
LIGHT_BOTTOM = (192, 196, 204)
LIGHT_EDGE = (150, 156, 168)
STEEL = (110, 150, 210)
SKY = (120, 190, 255)
RED = (255, 124, 88)             # the progress bar's colour
ALERT = (232, 64, 56)
GREEN = (88, 204, 112)
AMBER = (246, 188, 66)
AMBER_DARK = (206, 140, 36)
GREY = (150, 154, 162)


def font(size):
    return ImageFont.truetype(FONT_FILE, size, index=0)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def rgba(c, a=None):
    if a is None:
        return tuple(c) if len(c) == 4 else tuple(c) + (255,)
    return tuple(c[:3]) + (a,)


# ---------------------------------------------------------------- drawing surface
class Canvas:
    """An RGBA drawing surface in picture pixels, backed by a supersampled image.

    Every primitive draws on its own layer and is composited, so semi-transparent fills blend.
    Coordinates are floats in final pixels; (0, 0) is the top-left corner of the first pixel.
    """

    def __init__(self, w, h, background=(0, 0, 0, 0), scale=S):
        self.w, self.h, self.s = w * Z, h * Z, scale * Z
        self.im = Image.new("RGBA", (self.w * scale, self.h * scale), background)

    def _xy(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def _box(self, box):
        x0, y0, x1, y1 = box
        return [x0 * self.s, y0 * self.s, x1 * self.s - 1, y1 * self.s - 1]

    def _layer(self):
        return Image.new("RGBA", self.im.size, (0, 0, 0, 0))

    def _put(self, layer):
        self.im = Image.alpha_composite(self.im, layer)

    def _mask(self):
        return Image.new("L", self.im.size, 0)

    def _fill_mask(self, mask, paint):
        """paint: a colour, or ('v', top, bottom) / ('h', left, right) gradients over the mask's box."""
        layer = self._layer()
        if isinstance(paint, tuple) and paint and isinstance(paint[0], str):
            kind, stops = paint[0], [rgba(c) for c in paint[1:]]
            bbox = mask.getbbox()
            if bbox is None:
                return
            grad = self._layer()
            gd = ImageDraw.Draw(grad)
            x0, y0, x1, y1 = bbox
            lo, hi = (y0, y1) if kind == "v" else (x0, x1)
            n = max(1, hi - lo - 1)
            for p in range(lo, hi):
                t = (p - lo) / n * (len(stops) - 1)
                k = min(int(t), len(stops) - 2)
                colour = mix(stops[k], stops[k + 1], t - k)
                gd.line([(x0, p), (x1, p)] if kind == "v" else [(p, y0), (p, y1)], fill=colour)
            layer.paste(grad, (0, 0), mask)
        else:
            colour = rgba(paint)
            solid = Image.new("RGBA", self.im.size, colour)
            alpha = mask.point(lambda v: v * colour[3] // 255)
            solid.putalpha(alpha)
            layer = solid
        self._put(layer)

    # shapes ---------------------------------------------------------
    def rrect(self, box, r, fill=None, outline=None, width=1.0):
        if outline is not None:
            m = self._mask()
            ImageDraw.Draw(m).rounded_rectangle(self._box(box), r * self.s, fill=255)
            self._fill_mask(m, outline)
            x0, y0, x1, y1 = box
            box = (x0 + width, y0 + width, x1 - width, y1 - width)
            r = max(0, r - width)
        if fill is not None:
            m = self._mask()
            ImageDraw.Draw(m).rounded_rectangle(self._box(box), r * self.s, fill=255)
            self._fill_mask(m, fill)

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        if outline is not None:
            m = self._mask()
            ImageDraw.Draw(m).ellipse(self._box(box), fill=255)
            self._fill_mask(m, outline)
            x0, y0, x1, y1 = box
            box = (x0 + width, y0 + width, x1 - width, y1 - width)
        if fill is not None:
            m = self._mask()
            ImageDraw.Draw(m).ellipse(self._box(box), fill=255)
            self._fill_mask(m, fill)

    def frame(self, box, r, width, colour):
        """The outline of a rounded rectangle, open inside."""
        m = self._mask()
        d = ImageDraw.Draw(m)
        d.rounded_rectangle(self._box(box), r * self.s, fill=255)
        x0, y0, x1, y1 = box
        d.rounded_rectangle(self._box((x0 + width, y0 + width, x1 - width, y1 - width)),
                            max(0, r - width) * self.s, fill=0)
        self._fill_mask(m, colour)

    def ring(self, box, width, colour):
        m = self._mask()
        d = ImageDraw.Draw(m)
        d.ellipse(self._box(box), fill=255)
        x0, y0, x1, y1 = box
        d.ellipse(self._box((x0 + width, y0 + width, x1 - width, y1 - width)), fill=0)
        self._fill_mask(m, colour)

    def poly(self, pts, fill):
        m = self._mask()
        ImageDraw.Draw(m).polygon(self._xy(pts), fill=255)
        self._fill_mask(m, fill)

    def line(self, pts, colour, width=1.0, round_caps=True):
        m = self._mask()
        d = ImageDraw.Draw(m)
        p = self._xy(pts)
        w = max(1, round(width * self.s))
        d.line(p, fill=255, width=w, joint="curve")
        if round_caps:
            rad = w / 2
            for x, y in (p[0], p[-1]):
                d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=255)
        self._fill_mask(m, colour)

    def arc(self, box, start, end, colour, width=1.0):
        m = self._mask()
        ImageDraw.Draw(m).arc(self._box(box), start, end, fill=255, width=max(1, round(width * self.s)))
        self._fill_mask(m, colour)

    def glow(self, colour, radius):
        """Soft halo of the given colour around everything drawn so far."""
        alpha = self.im.getchannel("A").filter(ImageFilter.GaussianBlur(radius * self.s))
        halo = Image.new("RGBA", self.im.size, rgba(colour))
        halo.putalpha(alpha)
        self.im = Image.alpha_composite(halo, self.im)

    def image(self):
        # area averaging: no ringing, so what lies outside every shape keeps the background exactly
        return self.im.resize((self.w, self.h), Image.BOX)


def text_layer(img, text, size, colour, x=None, y=None, bold=False):
    """Draws text on the final-size image at the zoom Z; x and y are in the plain picture's
    pixels, None centres the text on that axis."""
    f = font(size * Z)
    l, t, r, b = f.getbbox(text)
    x = (img.width - (r - l)) / 2 - l if x is None else x * Z
    y = (img.height - (b - t)) / 2 - t if y is None else y * Z
    layer = Image.new("RGBA", img.size, rgba(colour, 0))
    d = ImageDraw.Draw(layer)
    d.text((round(x), round(y)), text, font=f, fill=rgba(colour))
    if bold:
        d.text((round(x) + Z, round(y)), text, font=f, fill=rgba(colour))
    return Image.alpha_composite(img, layer)


def text_width(text, size):
    l, t, r, b = font(size).getbbox(text)
    return r - l


def on_colour(img, colour):
    base = Image.new("RGBA", img.size, rgba(colour))
    return Image.alpha_composite(base, img).convert("RGB")


def on_black(img):
    return on_colour(img, BLACK)


# ---------------------------------------------------------------- icons
# Each icon draws into a Canvas within the box (x, y, size) and uses the given colour.

def icon_arrow(c, x, y, w, h, direction, colour):
    if direction == "right":
        pts = [(x, y), (x + w, y + h / 2), (x, y + h)]
    elif direction == "left":
        pts = [(x + w, y), (x, y + h / 2), (x + w, y + h)]
    elif direction == "down":
        pts = [(x, y), (x + w, y), (x + w / 2, y + h)]
    else:
        pts = [(x, y + h), (x + w, y + h), (x + w / 2, y)]
    c.poly(pts, colour)


def icon_chevron(c, x, y, w, h, direction, colour, width=1.6):
    if direction == "right":
        pts = [(x, y), (x + w, y + h / 2), (x, y + h)]
    elif direction == "left":
        pts = [(x + w, y), (x, y + h / 2), (x + w, y + h)]
    elif direction == "up":
        pts = [(x, y + h), (x + w / 2, y), (x + w, y + h)]
    else:
        pts = [(x, y), (x + w / 2, y + h), (x + w, y)]
    c.line(pts, colour, width)


def icon_magnifier(c, x, y, size, rim, lens, handle, width=None):
    """Lens in the upper left, handle to the lower right."""
    width = width or max(1.4, size * 0.13)
    d = size * 0.64
    c.ellipse((x, y, x + d, y + d), fill=lens)
    c.ring((x, y, x + d, y + d), width, rim)
    # a short sheen on the lens
    c.arc((x + width * 1.6, y + width * 1.6, x + d - width * 1.6, y + d - width * 1.6), 195, 250,
          (255, 255, 255, 200), max(0.8, width * 0.55))
    k = 0.5 + 0.5 / math.sqrt(2)
    hx, hy = x + d * k - width * 0.3, y + d * k - width * 0.3
    c.line([(hx, hy), (x + size - width * 0.9, y + size - width * 0.9)], handle, width * 1.7)


def icon_trash(c, x, y, w, h, colour, accent=None):
    lid_h = h * 0.16
    c.rrect((x + w * 0.36, y, x + w * 0.64, y + lid_h * 1.2), lid_h * 0.4, fill=colour)
    c.rrect((x, y + lid_h, x + w, y + lid_h * 2), lid_h * 0.4, fill=colour)
    c.poly([(x + w * 0.1, y + lid_h * 2.4), (x + w * 0.9, y + lid_h * 2.4),
            (x + w * 0.8, y + h), (x + w * 0.2, y + h)], colour)
    slat = accent or (0, 0, 0, 150)
    for t in (0.36, 0.5, 0.64):
        c.line([(x + w * t, y + lid_h * 3.2), (x + w * t, y + h - lid_h * 0.9)], slat, max(0.8, w * 0.08))


def icon_recycle(c, x, y, size, colour):
    """Two chasing arrows round a circle."""
    cx, cy, r = x + size / 2, y + size / 2, size * 0.36
    w = max(1.2, size * 0.13)
    for start in (20, 200):
        c.arc((cx - r, cy - r, cx + r, cy + r), start, start + 130, colour, w)
        a = math.radians(start + 130)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)   # tangent, direction of travel
        nx, ny = math.cos(a), math.sin(a)
        hl = size * 0.2
        c.poly([(ex + tx * hl, ey + ty * hl), (ex + nx * hl * 0.75, ey + ny * hl * 0.75),
                (ex - nx * hl * 0.75, ey - ny * hl * 0.75)], colour)


def icon_plus(c, x, y, size, colour, width=1.6):
    c.line([(x, y + size / 2), (x + size, y + size / 2)], colour, width)
    c.line([(x + size / 2, y), (x + size / 2, y + size)], colour, width)


def icon_minus(c, x, y, size, colour, width=1.6):
    c.line([(x, y + size / 2), (x + size, y + size / 2)], colour, width)


def icon_cross(c, x, y, size, colour, width=1.6):
    c.line([(x, y), (x + size, y + size)], colour, width)
    c.line([(x + size, y), (x, y + size)], colour, width)


def icon_check(c, x, y, size, colour, width=None):
    width = width or max(1.5, size * 0.16)
    c.line([(x + size * 0.08, y + size * 0.55), (x + size * 0.4, y + size * 0.85),
            (x + size * 0.95, y + size * 0.18)], colour, width)


def icon_gear(c, x, y, size, colour, hole):
    cx, cy = x + size / 2, y + size / 2
    ro, ri = size / 2, size * 0.36
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = ro if (i % 4) in (1, 2) else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.poly(pts, colour)
    c.ellipse((cx - ri * 0.95, cy - ri * 0.95, cx + ri * 0.95, cy + ri * 0.95), fill=colour)
    c.ellipse((cx - size * 0.15, cy - size * 0.15, cx + size * 0.15, cy + size * 0.15), fill=hole)


def icon_pencil(c, x, y, size, colour, tip):
    w = max(1.8, size * 0.26)
    c.line([(x + size * 0.3, y + size * 0.7), (x + size * 0.92, y + size * 0.08)], colour, w, round_caps=False)
    c.poly([(x + size * 0.14, y + size * 0.86), (x + size * 0.22, y + size * 0.56),
            (x + size * 0.44, y + size * 0.78)], tip)


def icon_document(c, x, y, w, h, paper, edge, lines):
    fold = w * 0.3
    c.poly([(x, y), (x + w - fold, y), (x + w, y + fold), (x + w, y + h), (x, y + h)], edge)
    e = max(1.0, w * 0.07)
    c.poly([(x + e, y + e), (x + w - fold - e * 0.4, y + e), (x + w - e, y + fold + e * 0.4),
            (x + w - e, y + h - e), (x + e, y + h - e)], paper)
    c.poly([(x + w - fold, y), (x + w - fold, y + fold), (x + w, y + fold)], edge)
    if lines:
        n = 3
        for i in range(n):
            ly = y + h * (0.42 + i * 0.17)
            c.line([(x + w * 0.22, ly), (x + w * (0.78 if i < n - 1 else 0.55), ly)], lines, max(0.9, h * 0.06))


def icon_folder(c, x, y, w, h, front, back):
    tab_w, tab_h = w * 0.42, h * 0.18
    c.rrect((x, y, x + tab_w, y + tab_h * 2), h * 0.08, fill=back)
    c.rrect((x, y + tab_h, x + w, y + h), h * 0.1, fill=back)
    c.rrect((x, y + tab_h * 1.9, x + w, y + h), h * 0.1, fill=("v", front, mix(front, back, 0.55)))


def icon_shield(c, x, y, w, h, fill, edge=None, width=1.0):
    def outline(inset):
        x0, y0, x1, y1 = x + inset, y + inset, x + w - inset, y + h - inset
        mx = (x0 + x1) / 2
        pts = [(mx, y0), (x1, y0 + (y1 - y0) * 0.16), (x1, y0 + (y1 - y0) * 0.5)]
        # the lower half curves into the point
        for i in range(1, 9):
            t = i / 9
            pts.append((x1 - (x1 - mx) * t, y0 + (y1 - y0) * (0.5 + 0.5 * math.sin(t * math.pi / 2))))
        pts.append((mx, y1))
        for i in range(8, 0, -1):
            t = i / 9
            pts.append((x0 + (mx - x0) * t, y0 + (y1 - y0) * (0.5 + 0.5 * math.sin(t * math.pi / 2))))
        pts += [(x0, y0 + (y1 - y0) * 0.5), (x0, y0 + (y1 - y0) * 0.16)]
        return pts
    if edge is not None:
        c.poly(outline(0), edge)
        c.poly(outline(width), fill)
    else:
        c.poly(outline(0), fill)


def icon_stop(c, x, y, size, colour):
    c.rrect((x, y, x + size, y + size), size * 0.18, fill=colour)


# ---------------------------------------------------------------- morph button glyphs
STATES = {
    "up": dict(top=CHARCOAL_TOP, bottom=CHARCOAL_BOTTOM, edge=CHARCOAL_EDGE, ink=(222, 228, 236), shift=0),
    "active": dict(top=NAVY_TOP, bottom=NAVY_BOTTOM, edge=NAVY_EDGE, ink=(255, 255, 255), shift=0),
    "down": dict(top=PRESSED_TOP, bottom=PRESSED_BOTTOM, edge=PRESSED_EDGE, ink=(196, 212, 236), shift=1),
}


def button_body(w, h, state, radius=None):
    st = STATES[state]
    radius = radius if radius is not None else min(5, h / 2 - 1)
    c = Canvas(w, h, rgba(BLACK))
    c.rrect((0, 0, w, h), radius, fill=("v", st["top"], st["bottom"]), outline=st["edge"], width=1)
    if state != "down":
        # a faint sheen across the upper half
        c.rrect((1.5, 1.5, w - 1.5, h * 0.5), max(0, radius - 1.5), fill=(255, 255, 255, 18))
    return c


def button_glyph(w, h, state, label=None, icon=None, icon_w=0, size=12, gap=3, accent=None):
    """A rounded button: optional icon (a function drawing into (canvas, x, y, ink)) then label."""
    st = STATES[state]
    c = button_body(w, h, state)
    shift = st["shift"]
    label_w = text_width(label, size) if label else 0
    total = icon_w + (gap if icon and label else 0) + label_w
    x0 = (w - total) / 2 + shift
    if icon:
        icon(c, x0, shift, st["ink"] if accent is None else accent[state])
    img = c.image()
    if label:
        lx = x0 + icon_w + (gap if icon else 0)
        l, t, r, b = font(size).getbbox(label)
        img = text_layer(img, label, size, st["ink"], x=lx - l, y=(h - (b - t)) / 2 - t + shift - 0.5)
    return img.convert("RGB")


def icon_only_glyph(w, h, state, icon, radius=None):
    st = STATES[state]
    c = button_body(w, h, state, radius)
    icon(c, st["shift"], st["ink"])
    return c.image().convert("RGB")


def keyed(img):
    """A button picture whose bottom-left pixel is exactly black, the colour a button leaves out
    when it draws its glyphs transparently; the rounded corner's antialiasing may tint it."""
    img = img.convert("RGB")
    img.putpixel((0, img.height - 1), BLACK)
    return img


def morph_set(name, make):
    for state in ("up", "active", "down"):
        save_png(f"{name}_{state}.png", keyed(make(state)), alpha=False)


def draw_buttons():
    # main window -----------------------------------------------------
    morph_set("NextPageMorphButton", lambda s: icon_only_glyph(
        15, 14, s, lambda c, d, ink: icon_arrow(c, 5.5 + d, 3.5 + d, 5, 7, "right", ink), radius=3))
    morph_set("PreviousPageMorphButton", lambda s: icon_only_glyph(
        15, 14, s, lambda c, d, ink: icon_arrow(c, 4.5 + d, 3.5 + d, 5, 7, "left", ink), radius=3))
    morph_set("OptrionButton", lambda s: button_glyph(
        60, 24, s, "选项", icon_w=13,
        icon=lambda c, x, d, ink: icon_gear(c, x, 5.5 + d, 13, ink, STATES[s]["bottom"])))
    morph_set("NewKqsFileButton", lambda s: button_glyph(
        55, 21, s, "新建", icon_w=9,
        icon=lambda c, x, d, ink: icon_plus(c, x, 6 + d, 9, ink, 1.7)))
    # the selection panel's three small buttons
    morph_set("ladel", lambda s: icon_only_glyph(
        24, 16, s, lambda c, d, ink: icon_trash(c, 8 + d, 2.5 + d, 8, 11, ink), radius=3))
    morph_set("Rename", lambda s: icon_only_glyph(
        26, 16, s, lambda c, d, ink: icon_pencil(c, 7.5 + d, 2 + d, 11, ink, RED), radius=3))
    morph_set("Closebutton", lambda s: icon_only_glyph(
        16, 16, s, lambda c, d, ink: icon_chevron(c, 4 + d, 5.5 + d, 8, 4.5, "up", ink, 1.6), radius=3))
    # options panel
    morph_set("OptrionBack", lambda s: icon_only_glyph(
        18, 18, s, lambda c, d, ink: icon_chevron(c, 6.5 + d, 5 + d, 4.5, 8, "left", ink, 1.8), radius=9))
    morph_set("OptrionNext", lambda s: icon_only_glyph(
        18, 18, s, lambda c, d, ink: icon_chevron(c, 7 + d, 5 + d, 4.5, 8, "right", ink, 1.8), radius=9))
    morph_set("CloseOptrionPanelButton1", lambda s: icon_only_glyph(
        16, 16, s, lambda c, d, ink: icon_cross(c, 5 + d, 5 + d, 6, ink, 1.6), radius=3))
    small_buttons = (("ButtonNewVidera", 43, 15, "新建", "plus"),
                     ("buttonDelVidera", 43, 15, "删除", "minus"),
                     ("ButtonNewSCFA", 43, 15, "新建", "plus"),
                     ("buttonDelSCFA", 43, 13, "删除", "minus"))
    for name, w, h, label, sign in small_buttons:
        draw_sign = icon_plus if sign == "plus" else icon_minus
        morph_set(name, lambda s, w=w, h=h, label=label, draw_sign=draw_sign: button_glyph(
            w, h, s, label, size=11 if h >= 15 else 10, icon_w=7, gap=3,
            icon=lambda c, x, d, ink: draw_sign(c, x, (h - 7) / 2 + d, 7, ink, 1.4)))

    # scheme window ---------------------------------------------------
    morph_set("BackButton", lambda s: button_glyph(
        66, 32, s, "返回", icon_w=9,
        icon=lambda c, x, d, ink: icon_arrow(c, x, 10.5 + d, 8, 11, "left", ink)))
    morph_set("ButtonSearch", lambda s: button_glyph(
        60, 32, s, "搜索", icon_w=14,
        icon=lambda c, x, d, ink: icon_magnifier(c, x, 9 + d, 14, ink, rgba(SKY, 110), RED)))
    morph_set("DelButton", lambda s: button_glyph(
        60, 26, s, "删除", icon_w=11,
        icon=lambda c, x, d, ink: icon_trash(c, x, 6.5 + d, 11, 13, ink, rgba(RED))))
    morph_set("Del2RecyButton", lambda s: button_glyph(
        66, 32, s, "回收站", icon_w=14, gap=2,
        icon=lambda c, x, d, ink: icon_recycle(c, x, 9 + d, 14, GREEN if s != "down" else mix(GREEN, BLACK, 0.2))))

    def select_all(c, d, ink):
        c.frame((4 + d, 4 + d, 16 + d, 16 + d), 2, 1.3, ink)
        icon_check(c, 6 + d, 6.5 + d, 8, ink, 1.7)

    def invert(c, d, ink):
        c.frame((4 + d, 4 + d, 16 + d, 16 + d), 2, 1.3, ink)
        c.poly([(5.3 + d, 14.7 + d), (14.7 + d, 5.3 + d), (14.7 + d, 14.7 + d)], ink)

    morph_set("SeleAll", lambda s: icon_only_glyph(20, 20, s, select_all, radius=4))
    morph_set("fsel", lambda s: icon_only_glyph(20, 20, s, invert, radius=4))

    # a still picture, clickable: shown while a cleanup runs
    save_png("StopButton.png", keyed(button_glyph(
        62, 30, "up", "停止", icon_w=10,
        icon=lambda c, x, d, ink: icon_stop(c, x, 10, 10, RED))), alpha=False)

    # the protection toggle's four pictures: a switch, on while protection is active
    for name, on, state in (("closeVideragButton", True, "up"), ("closeVideragButtonActrive", True, "active"),
                            ("OpenVideragButton", False, "up"), ("OpenVideragButtonActrive", False, "active")):
        save_png(name + ".png", keyed(toggle_glyph(on, state)), alpha=False)


def toggle_glyph(on, state):
    w, h = 60, 24
    st = STATES[state]
    c = button_body(w, h, state)
    track = (35, 6, 55, 18)
    c.rrect(track, 6, fill=(("v", mix(GREEN, BLACK, 0.15), mix(GREEN, BLACK, 0.45)) if on
                            else ("v", (70, 72, 78), (48, 50, 56))),
            outline=(mix(GREEN, (255, 255, 255), 0.3) if on else (110, 114, 124)), width=0.8)
    kx = 44 if on else 36.5
    c.ellipse((kx, 7, kx + 10, 17), fill=("v", (255, 255, 255), (206, 210, 218)))
    img = c.image()
    img = text_layer(img, "保护", 12, st["ink"] if on else mix(st["ink"], GREY, 0.5), x=6, y=None)
    return img.convert("RGB")


# ---------------------------------------------------------------- decoration bands
def fade_ends(im, length):
    """Lets an RGBA image's alpha fall to nothing over `length` pixels at the left and right."""
    w, h = im.size
    ramp = Image.new("L", (w, 1))
    for x in range(w):
        t = min(1.0, x / length, (w - 1 - x) / length)
        ramp.putpixel((x, 0), round(255 * (t * t * (3 - 2 * t))))
    alpha = Image.composite(im.getchannel("A"), Image.new("L", im.size, 0), ramp.resize((w, h)))
    im.putalpha(alpha)

def band(upper):
    w, h = 660, 37
    c = Canvas(w, h, rgba(BLACK), scale=2)
    # body: charcoal fading to navy towards the middle, faded out at both ends
    body = Canvas(w, h, (0, 0, 0, 0), scale=2)
    body.rrect((0, 3, w, h - 3), 8, fill=("v", (40, 44, 54), (14, 16, 22)))
    body.rrect((0, 3, w, h - 3), 8, fill=("h", (26, 50, 104, 0), (26, 50, 104, 150), (26, 50, 104, 0)))
    fade_ends(body.im, 70 * body.s)
    c.im = Image.alpha_composite(c.im, body.im)
    # thin light rules along the edges, brightest in the middle
    rule_y = 3.5 if upper else h - 4.5
    other_y = h - 4.5 if upper else 3.5
    c.rrect((40, rule_y, w - 40, rule_y + 1), 0,
            fill=("h", (120, 150, 200, 0), (150, 180, 230, 230), (120, 150, 200, 0)))
    c.rrect((80, other_y, w - 80, other_y + 1), 0,
            fill=("h", (80, 84, 96, 0), (80, 84, 96, 200), (80, 84, 96, 0)))
    # fine diagonal hatching in the middle section
    hatch = Canvas(w, h, (0, 0, 0, 0), scale=2)
    for x in range(120, 540, 6):
        hatch.line([(x, h - 6), (x + 10, 6)], (255, 255, 255, 10), 1.0, round_caps=False)
    c.im = Image.alpha_composite(c.im, hatch.im)
    if upper:
        # the red accent line of the progress bar, short, under the word mark
        c.rrect((w - 230, h - 10, w - 96, h - 8.6), 0.7, fill=("h", rgba(RED, 0), rgba(RED, 255)))
    else:
        # on the lower edge: the middle of the lower band carries the search summary's text
        c.rrect((58, h - 5, 178, h - 3.6), 0.7, fill=("h", rgba(RED, 255), rgba(RED, 0)))
    img = c.image()
    if upper:
        img = text_layer(img, "Tidora", 15, (236, 240, 246), x=w - 190, y=7, bold=True)
        img = text_layer(img, "垃圾文件清理", 11, (150, 170, 200), x=w - 190 + 62, y=11)
    return img.convert("RGB")


# ---------------------------------------------------------------- scheme tree bars and bands
def tree_bar(top, bottom, edge, arrow, arrow_colour, width=46):
    """Returns (left 6 px, centre 1 px, right 15 px) pieces of one 23-pixel rounded bar."""
    h = 23
    c = Canvas(width, h, rgba(BLACK))
    c.rrect((0, 1, width, h - 1), 5, fill=("v", top, bottom), outline=edge, width=1)
    c.rrect((1.5, 2, width - 1.5, 8), 3.5, fill=(255, 255, 255, 22))
    # the arrow stands in the right piece, 3..10 pixels from its left edge
    ax = width - 15 + 3
    if arrow == "down":
        icon_arrow(c, ax, 9.5, 7, 4.5, "down", arrow_colour)
    else:
        icon_arrow(c, ax, 9, 7, 4.5, "up", arrow_colour)
    img = c.image().convert("RGB")
    return (img.crop((0, 0, 6 * Z, h * Z)), img.crop((10 * Z, 0, 11 * Z, h * Z)),
            img.crop(((width - 15) * Z, 0, width * Z, h * Z)))


def caption_band():
    h = 23
    band_top, band_bottom, edge = (240, 247, 255), (222, 236, 252), (150, 196, 242)
    centre = Image.new("RGB", (1, h), (255, 255, 255))
    for y in range(2, 21):
        centre.putpixel((0, y), mix(band_top, band_bottom, (y - 2) / 18))
    centre.putpixel((0, 2), mix(band_top, edge, 0.35))
    centre.putpixel((0, 21), edge)
    right = Image.new("RGB", (10, h), (255, 255, 255))
    for x in range(10):
        for y in range(h):
            right.putpixel((x, y), centre.getpixel((0, y)))
    for x in (0, 1):
        for y in range(2, 22):
            right.putpixel((x, y), edge)
    # drawn pixel by pixel: at the zoom every pixel becomes a square, which keeps the edges sharp
    return (centre.resize((Z, h * Z), Image.NEAREST), right.resize((10 * Z, h * Z), Image.NEAREST))


def draw_tree():
    pieces = {
        ("NoOpenTreeleft", "NoopenTreeCenter", "NoopenTreeright2"):
            tree_bar(CHARCOAL_TOP, CHARCOAL_BOTTOM, CHARCOAL_EDGE, "down", (255, 255, 255)),
        ("forceNoOpenTreeleft", "ForceOpenTreeCenter", "forceNoopenTreeright"):
            tree_bar(NAVY_TOP, NAVY_BOTTOM, NAVY_EDGE, "down", (255, 255, 255)),
        ("OpenTreeleft", "OpenTreeCenter", "openTreeright"):
            tree_bar(LIGHT_TOP, LIGHT_BOTTOM, LIGHT_EDGE, "up", (0, 0, 0)),
    }
    for names, imgs in pieces.items():
        for n, im in zip(names, imgs):
            save_png(n + ".png", im, alpha=False)
    centre, right = caption_band()
    save_png("Image1.png", centre, alpha=False)
    save_png("Image2.png", right, alpha=False)

    # state images of the items
    for index, kind in enumerate(("colour", "grey", "open")):
        c = Canvas(20, 20)
        if kind == "open":
            c.rrect((0.5, 0.5, 19.5, 19.5), 4, fill=("v", (255, 255, 255), (226, 236, 250)),
                    outline=(120, 160, 220), width=1)
            icon_magnifier(c, 3, 3, 14, (40, 110, 220), rgba(SKY, 150), (236, 128, 40), 1.9)
        elif kind == "colour":
            icon_magnifier(c, 1.5, 1.5, 17, (90, 170, 255), rgba(SKY, 140), (246, 140, 48), 2.2)
        else:
            icon_magnifier(c, 1.5, 1.5, 17, (150, 154, 162), (180, 184, 190, 90), (112, 116, 124), 2.2)
        save_png(f"Tree1ImageList1_{index}.png", c.image())


# ---------------------------------------------------------------- catalogue
def scheme_icon(selected):
    c = Canvas(48, 48)
    if selected:
        c.rrect((2, 2, 46, 46), 9, fill=("v", (30, 60, 124, 210), (12, 26, 64, 210)), outline=NAVY_EDGE, width=1.2)
        icon_document(c, 11, 7, 22, 29, ("v", (255, 255, 255), (222, 232, 246)), (120, 160, 220), (80, 130, 210))
        c.ellipse((22, 21, 43, 42), fill=(12, 26, 64, 230))
        icon_magnifier(c, 24, 23, 17, (100, 180, 255), rgba(SKY, 150), (246, 140, 48), 2.4)
    else:
        c.rrect((2, 2, 46, 46), 9, fill=(30, 32, 38, 255), outline=(62, 66, 76), width=1)
        icon_document(c, 11, 7, 22, 29, ("v", (112, 118, 130), (84, 90, 102)), (132, 138, 150), (58, 62, 72))
        c.ellipse((22, 21, 43, 42), fill=(30, 32, 38, 255))
        icon_magnifier(c, 24, 23, 17, (150, 156, 168), (110, 116, 128, 140), (120, 124, 134), 2.4)
    return c.image()


def highlight_strip(lower):
    w, h = 108, 16
    c = Canvas(w, h, rgba(BLACK))
    y = 7 if lower else 12
    core = Canvas(w, h)
    core.rrect((6, y, w - 6, y + 2.2), 1.1,
               fill=("h", rgba(SKY, 0), rgba((200, 230, 255), 255), rgba((200, 230, 255), 255), rgba(SKY, 0)))
    core.glow((70, 140, 255), 2.2)
    c.im = Image.alpha_composite(c.im, core.im)
    if lower:
        # the lower strip unfolds the selection panel when clicked: a small chevron says so
        icon_chevron(c, w / 2 - 3.5, y + 3.8, 7, 3.4, "down", (170, 210, 255), 1.3)
    return c.image().convert("RGB")


def draw_catalogue():
    save_png("Noselect.png", scheme_icon(False))
    save_png("StringGrid1SelBmp.png", scheme_icon(True))
    save_png("backgroundUPImage.png", highlight_strip(False), alpha=False)
    save_png("BackgroundDownImage.png", highlight_strip(True), alpha=False)


# ---------------------------------------------------------------- options panel
def draw_options():
    # page icons
    c = Canvas(32, 32)   # deletion method: a bin
    icon_trash(c, 5, 2, 22, 28, ("v", (196, 206, 222), (120, 130, 150)), (40, 46, 60, 220))
    c.ellipse((18, 18, 31, 31), fill=rgba(RED))
    icon_cross(c, 21.6, 21.6, 5.8, (255, 255, 255), 1.7)
    save_png("DelFangShiimage.png", c.image())

    c = Canvas(32, 32)   # protection: a shield with a check
    icon_shield(c, 3, 1, 26, 30, ("v", (70, 130, 230), (22, 54, 130)), edge=(170, 205, 255), width=1.4)
    icon_check(c, 9, 9, 14, (255, 255, 255), 2.6)
    save_png("ViDeraImage.png", c.image())

    c = Canvas(29, 32)   # environment folders: a folder marked with a percent sign
    icon_folder(c, 1, 5, 27, 22, AMBER, AMBER_DARK)
    c.ring((7.5, 13, 11.5, 17), 1.3, NAVY_BOTTOM)
    c.ring((16.5, 20, 20.5, 24), 1.3, NAVY_BOTTOM)
    c.line([(19.5, 13.5), (8.5, 23.5)], NAVY_BOTTOM, 1.5)
    save_png("EmuFolderImage.png", c.image())

    c = Canvas(44, 30)   # other settings: a small panel of sliders
    c.rrect((1, 1, 43, 29), 5, fill=("v", (64, 68, 80), (30, 32, 40)), outline=(130, 138, 156), width=1.2)
    for i, (pos, colour) in enumerate(((0.3, RED), (0.7, SKY), (0.5, GREEN))):
        y = 8 + i * 7
        c.line([(7, y), (37, y)], (20, 22, 28), 2.2)
        c.line([(7, y), (7 + 30 * pos, y)], colour, 2.2)
        kx = 7 + 30 * pos
        c.ellipse((kx - 3, y - 3, kx + 3, y + 3), fill=("v", (255, 255, 255), (200, 204, 212)))
    save_png("SystemPanelImage.png", c.image())

    # pictures beside the deletion-method options
    c = Canvas(32, 32)   # direct deletion: a page struck out
    icon_document(c, 5, 2, 20, 26, ("v", (250, 250, 252), (214, 220, 230)), (140, 150, 166), (150, 160, 178))
    c.ellipse((15, 15, 31, 31), fill=rgba(ALERT))
    c.line([(19.5, 23), (26.5, 23)], (255, 255, 255), 2.2)
    save_png("RadioDelImage.png", c.image())

    c = Canvas(32, 32)   # to the recycle bin
    icon_trash(c, 4, 3, 24, 27, ("v", (196, 206, 222), (120, 130, 150)), (40, 46, 60, 90))
    c.ellipse((8, 12, 24, 28), fill=(40, 46, 60, 200))
    icon_recycle(c, 8.5, 12.5, 15, GREEN)
    save_png("RedioDeltoRecyImage.png", c.image())

    c = Canvas(32, 32)   # empty the bin afterwards: an empty, shining bin
    icon_trash(c, 5, 5, 22, 26, ("v", (196, 206, 222), (120, 130, 150)), (40, 46, 60, 200))
    for sx, sy, r in ((26, 6, 4.5), (4.5, 5, 3), (28, 17, 2.5)):
        c.poly([(sx, sy - r), (sx + r * 0.28, sy - r * 0.28), (sx + r, sy), (sx + r * 0.28, sy + r * 0.28),
                (sx, sy + r), (sx - r * 0.28, sy + r * 0.28), (sx - r, sy), (sx - r * 0.28, sy - r * 0.28)],
               (210, 236, 255))
    save_png("EmptyRecyBmp.png", c.image())


# ---------------------------------------------------------------- results, log and busy pictures
def small_icons():
    """SystemImages2: file, folder, blocked, blocked selected, hint, hint selected (16 x 16)."""
    c = Canvas(16, 16)
    icon_document(c, 2.5, 0.5, 11, 15, ("v", (255, 255, 255), (222, 228, 238)), (120, 132, 150), (150, 164, 186))
    yield c
    c = Canvas(16, 16)
    icon_folder(c, 0.5, 2, 15, 12, AMBER, AMBER_DARK)
    yield c
    for selected in (False, True):
        c = Canvas(16, 16)
        if selected:
            c.ellipse((0, 0, 16, 16), fill=(255, 255, 255))
        c.ellipse((1, 1, 15, 15), fill=("v", (246, 86, 70), (190, 30, 30)))
        c.line([(4.5, 8), (11.5, 8)], (255, 255, 255), 2.2)
        yield c
    for selected in (False, True):
        c = Canvas(16, 16)
        tri = [(8, 1), (15.5, 14.5), (0.5, 14.5)]
        if selected:
            c.poly([(8, -0.8), (17, 15.6), (-1, 15.6)], (255, 255, 255))
        c.poly(tri, ("v", (255, 214, 96), (230, 160, 30)))
        c.line([(8, 5.5), (8, 9.6)], (60, 40, 10), 1.8)
        c.ellipse((7, 11.2, 9, 13.2), fill=(60, 40, 10))
        yield c


def clock_frame(i, n):
    w, h = 18, 20
    c = Canvas(w, h, rgba(BLACK))
    # bells and feet of a small alarm clock
    c.ellipse((1, 1, 6.5, 6.5), fill=(180, 186, 198))
    c.ellipse((11.5, 1, 17, 6.5), fill=(180, 186, 198))
    c.line([(4, 18), (2.5, 19.3)], (150, 156, 168), 1.4)
    c.line([(14, 18), (15.5, 19.3)], (150, 156, 168), 1.4)
    c.ellipse((1, 2.5, 17, 18.5), fill=("v", (46, 52, 66), (22, 26, 34)), outline=(210, 216, 228), width=1.4)
    cx, cy = 9, 10.5
    for k in range(4):
        a = k * math.pi / 2
        c.line([(cx + 5.2 * math.cos(a), cy + 5.2 * math.sin(a)), (cx + 6 * math.cos(a), cy + 6 * math.sin(a))],
               (150, 160, 180), 0.9)
    a = 2 * math.pi * i / n - math.pi / 2
    c.line([(cx, cy), (cx + 2.8 * math.cos(a / 12 - math.pi / 2 * 0.9), cy + 2.8 * math.sin(a / 12 - math.pi / 2 * 0.9))],
           (220, 226, 236), 1.3)
    c.line([(cx, cy), (cx + 5 * math.cos(a), cy + 5 * math.sin(a))], RED, 1.2)
    c.ellipse((cx - 1.1, cy - 1.1, cx + 1.1, cy + 1.1), fill=RED)
    return c.image().convert("RGB")


def pointer_frame(i, n):
    """Three chevrons pointing right; a light runs through them."""
    c = Canvas(16, 16, rgba(BLACK))
    for k in range(3):
        phase = (i - k * 2) % n
        t = max(0.0, 1 - phase / 3)   # 1 when the light is on this chevron, fading after it
        colour = mix((70, 46, 40), RED, t) if t > 0 else (70, 46, 40)
        colour = mix(colour, (255, 220, 200), t * 0.35)
        x = 1.5 + k * 4.6
        icon_chevron(c, x, 3.5, 4, 9, "right", colour, 2.0)
    return c.image().convert("RGB")


# The shield stands on the lower band, whose dark blue-grey the edges of the shield and its halo
# are blended into; the GIF's single transparent colour takes everything outside them.
SHIELD_MATTE = (24, 27, 36)


def shield_frame(i, n):
    """A shield with an exclamation mark in a slowly breathing red halo: results were held back.
    Returned with its alpha: transparent outside the halo."""
    t = 0.5 - 0.5 * math.cos(2 * math.pi * i / n)
    c = Canvas(15, 17)
    halo = Canvas(15, 17)
    icon_shield(halo, 1.5, 1.5, 12, 14, rgba(RED, round(90 + 165 * t)))
    halo.glow(RED, 0.8 + 0.9 * t)
    c.im = Image.alpha_composite(c.im, halo.im)
    icon_shield(c, 2.5, 2.5, 10, 12, ("v", mix((50, 96, 190), (80, 130, 230), t), (18, 40, 100)),
                edge=mix((150, 180, 230), (230, 240, 255), t), width=1.0)
    mark = mix((236, 240, 248), (255, 255, 255), t)
    c.line([(7.5, 5.2), (7.5, 9.4)], mark, 1.7)
    c.ellipse((6.6, 10.9, 8.4, 12.7), fill=mark)
    return c.image()


def broom():
    c = Canvas(32, 32)
    c.line([(25.5, 2.5), (14, 17)], ("v", (214, 150, 90), (150, 96, 50)), 2.6)
    c.poly([(12.5, 14), (19.5, 19.5), (14, 29.5), (3, 24.5)], ("v", AMBER, AMBER_DARK))
    c.rrect((11.4, 13.8, 19, 17.4), 1.2, fill=RED)  # binding (drawn as a band across the head)
    for k in range(4):
        x0 = 6 + k * 2.6
        c.line([(x0 + 4.5, 19 + k * 0.2), (x0 - 0.5, 26.5 + k * 0.5)], (150, 100, 30, 200), 0.8)
    for sx, sy, r in ((27, 20, 3.5), (23.5, 27.5, 2.4), (6, 6, 2.6)):
        c.poly([(sx, sy - r), (sx + r * 0.28, sy - r * 0.28), (sx + r, sy), (sx + r * 0.28, sy + r * 0.28),
                (sx, sy + r), (sx - r * 0.28, sy + r * 0.28), (sx - r, sy), (sx - r * 0.28, sy - r * 0.28)],
               (200, 232, 255))
    return c.image()


def draw_log_and_results():
    for index, c in enumerate(small_icons()):
        save_png(f"SystemImages2_{index}.png", c.image())

    c = Canvas(16, 16)
    icon_check(c, 1.5, 2, 13, GREEN, 2.6)
    c.glow((40, 120, 60), 0.6)
    save_png("OkImage.png", c.image())

    c = Canvas(9, 9)
    c.ellipse((1, 1, 8, 8), fill=("v", (170, 200, 240), (80, 120, 190)))
    save_png("ListBoxLists.png", c.image())

    save_png("Image3.png", broom())

    save_gif("clockgif.gif", [clock_frame(i, 12) for i in range(12)], 100)
    save_gif("ZhiZengGif.gif", [pointer_frame(i, 8) for i in range(8)], 90)
    save_gif("ShowOrHintVideraNode.gif", [shield_frame(i, 12) for i in range(12)], 110,
             matte=SHIELD_MATTE)


# ---------------------------------------------------------------- application icon
ICON_DIR = os.path.join(HERE, "icons", "hicolor")
ICON_SIZES = (16, 32, 48, 64, 128, 256)   # the desktop's icon theme
ICON_RESOURCE_SIZES = (16, 32, 48, 256)   # compiled in for the window icon


def sparkle(c, x, y, r, colour):
    c.poly([(x, y - r), (x + r * 0.28, y - r * 0.28), (x + r, y), (x + r * 0.28, y + r * 0.28),
            (x, y + r), (x - r * 0.28, y + r * 0.28), (x - r, y), (x - r * 0.28, y - r * 0.28)], colour)


def app_icon(n):
    """The program's icon at n x n pixels: a broom sweeping on a navy tile, drawn in a 32-unit
    square.  The smallest size leaves out the fine strands and the small sparkles."""
    scale = max(S, S * n // 32)
    c = Canvas(32, 32, scale=scale)
    small = n <= 16
    c.rrect((1, 1, 31, 31), 7, fill=("v", (58, 104, 188), (14, 30, 76)), outline=NAVY_EDGE,
            width=max(0.7, 24 / n))
    c.rrect((2.5, 2.5, 29.5, 14), 5.5, fill=(255, 255, 255, 22))
    # the handle, then the head with its red binding
    c.line([(25.5, 5), (15.2, 16.8)], ("v", (232, 176, 112), (158, 100, 52)), 2.8 if small else 2.3)
    head = [(13.5, 13.5), (20, 19), (14.5, 28.5), (4.5, 24)]
    c.poly(head, ("v", (255, 206, 96), AMBER_DARK))
    if not small:
        for k in range(5):
            t = (k + 1) / 6
            top = (13.5 + (20 - 13.5) * t, 13.5 + (19 - 13.5) * t)
            bottom = (4.5 + (14.5 - 4.5) * t, 24 + (28.5 - 24) * t)
            mid = (top[0] + (bottom[0] - top[0]) * 0.45, top[1] + (bottom[1] - top[1]) * 0.45)
            c.line([mid, (bottom[0] + 0.2, bottom[1] - 0.4)], (150, 96, 24, 190), 0.6)
    c.poly([(13.5, 13.5), (20, 19), (18.75, 21.2), (11.85, 15.4)], RED)
    sparkle(c, 25.5, 21.5, 3.6 if small else 3.2, (214, 238, 255))
    if not small:
        sparkle(c, 22.5, 27.5, 2.0, (190, 226, 255))
        sparkle(c, 7.5, 7.5, 2.4, (190, 226, 255))
    return c.im.resize((n, n), Image.BOX)


def draw_app_icon():
    written = []
    for n in ICON_SIZES:
        folder = os.path.join(ICON_DIR, f"{n}x{n}", "apps")
        os.makedirs(folder, exist_ok=True)
        app_icon(n).save(os.path.join(folder, "tidora.png"), optimize=True)
        written.append(n)
    return written


# ---------------------------------------------------------------- output
WRITTEN = []


def zoomed(name):
    """The file name at the zoom being drawn: "Foo.png", or "Foo@2x.png" at twice the size."""
    if Z == 1:
        return name
    stem, ext = os.path.splitext(name)
    return f"{stem}@{Z}x{ext}"


def save_png(name, img, alpha=True):
    name = zoomed(name)
    img = img if alpha else (on_black(img) if img.mode == "RGBA" else img.convert("RGB"))
    img.save(os.path.join(OUT, name), optimize=True)
    WRITTEN.append(name)


def save_jpeg(name, img):
    name = zoomed(name)
    img.save(os.path.join(OUT, name), quality=92, subsampling=0, optimize=True)
    WRITTEN.append(name)


def save_gif(name, frames, delay_ms, matte=None):
    """Opaque frames, or with `matte` RGBA frames whose half-transparent edges are blended into
    that colour and whose clear pixels become the GIF's transparent colour."""
    name = zoomed(name)
    clear = None
    if matte is not None:
        clear = [f.getchannel("A").point(lambda a: 255 if a < 96 else 0) for f in frames]
        frames = [on_colour(f, matte) for f in frames]
    # one palette for all frames, so the colours do not flicker from frame to frame
    strip = Image.new("RGB", (frames[0].width, frames[0].height * len(frames)))
    for i, f in enumerate(frames):
        strip.paste(f, (0, i * f.height))
    colours = 128 if clear is None else 127   # the last index is kept for "transparent"
    palette = strip.quantize(colors=colours, method=Image.MEDIANCUT, dither=Image.NONE)
    paletted = [f.quantize(palette=palette, dither=Image.NONE) for f in frames]
    options = dict(disposal=1)
    if clear is not None:
        for f, mask in zip(paletted, clear):
            f.paste(127, (0, 0), mask)
        # each frame replaces the last one where it is transparent, instead of showing it through
        options = dict(disposal=2, transparency=127)
    paletted[0].save(os.path.join(OUT, name), save_all=True, append_images=paletted[1:],
                     duration=delay_ms, loop=0, optimize=False, **options)
    WRITTEN.append(name)


def write_qrc():
    lines = ['<!DOCTYPE RCC>', '<!-- Written by draw_pictures.py; do not edit by hand. -->',
             '<RCC version="1.0">', '    <qresource prefix="/pictures">']
    for name in sorted(WRITTEN, key=str.lower):
        lines.append(f'        <file alias="{name}">images/{name}</file>')
    for n in ICON_RESOURCE_SIZES:
        lines.append(f'        <file alias="tidora-{n}.png">icons/hicolor/{n}x{n}/apps/tidora.png</file>')
    lines += ['    </qresource>', '</RCC>', '']
    with open(os.path.join(HERE, "pictures.qrc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    global Z
    os.makedirs(OUT, exist_ok=True)
    for Z in (1, 2):
        save_jpeg("BackUPImage.jpg", band(True))
        save_jpeg("BackDownImage.jpg", band(False))
        draw_buttons()
        draw_tree()
        draw_catalogue()
        draw_options()
        draw_log_and_results()
    Z = 1
    draw_app_icon()
    # drop pictures that are no longer drawn, so the folder holds exactly this set
    for old in os.listdir(OUT):
        if old not in WRITTEN:
            os.remove(os.path.join(OUT, old))
    write_qrc()
    total = sum(os.path.getsize(os.path.join(OUT, n)) for n in WRITTEN)
    print(f"{len(WRITTEN)} pictures, {total} bytes, in {OUT}")


if __name__ == "__main__":
    sys.exit(main())
