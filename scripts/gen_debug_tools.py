#!/usr/bin/env python3
"""Writes the content of the development builds' tools: the debug menu (its overlay and one widget
template per kind, with the registry that names them), the log console and the frame-rate and
memory overlay. Standard library only; run it again after changing a look here.

    python3 scripts/gen_debug_tools.py [--check]

--check writes nothing and fails when a file on disk differs from what would be written.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
REFERENCE = [1080, 1920]

# Looks, in canvas units of the 1080x1920 reference.
PANEL = "#161A24D8"
BACKDROP = "#00000055"
BUTTON = "#34405C"
TOGGLE_OFF = "#262C3B"
TOGGLE_ON = "#4F7BD9"
TRACK = "#262C3B"
FILL = "#4F7BD9"
HANDLE = "#E8ECF5"
TEXT = "#EEF1F7"
VALUE = "#FFE082"
SEPARATOR = "#FFFFFF33"
BLOCK = "#FFFFFF12"
ROW = 68
LABEL = 48
FONT = 32


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pivot=(0.5, 0.5), position=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "fields": {
        "m_anchorMin": list(anchor_min), "m_anchorMax": list(anchor_max), "m_pivot": list(pivot),
        "m_anchoredPosition": list(position), "m_sizeDelta": list(size)}}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(color, raycast=True, cid=None):
    c = {"type": "Image", "fields": {"m_color": color, "m_raycastTarget": raycast}}
    if cid:
        c["id"] = cid
    return c


def text(value, size=FONT, alignment="MiddleLeft", color=TEXT, wrapping=False, cid=None):
    c = {"type": "Text", "fields": {"m_text": value, "m_fontSize": size, "m_alignment": alignment,
                                    "m_color": color, "m_raycastTarget": False, "m_wrapping": wrapping}}
    if cid:
        c["id"] = cid
    return c


def layout(height=None, width=None, flexible_width=None, ignore=False):
    fields = {}
    if height is not None:
        # Rows keep their height: a row that could grow would take the panel's spare room.
        fields["m_preferredHeight"] = height
        fields["m_minHeight"] = height
        fields["m_flexibleHeight"] = 0
    if width is not None:
        fields["m_preferredWidth"] = width
        fields["m_minWidth"] = width
    if flexible_width is not None:
        fields["m_flexibleWidth"] = flexible_width
    if ignore:
        fields["m_ignoreLayout"] = True
    return {"type": "LayoutElement", "fields": fields}


def group(kind, spacing=12, padding=0, expand_width=True, expand_height=False, alignment="UpperLeft"):
    return {"type": kind, "fields": {
        "m_spacing": spacing,
        "m_padding": {"left": padding, "right": padding, "top": padding, "bottom": padding},
        "m_childAlignment": alignment, "m_childControlWidth": True, "m_childControlHeight": True,
        "m_childForceExpandWidth": expand_width, "m_childForceExpandHeight": expand_height}}


def vertical(spacing=8, padding=0):
    return group("VerticalLayoutGroup", spacing, padding)


def horizontal(spacing=16, padding=0):
    return group("HorizontalLayoutGroup", spacing, padding, expand_width=False, expand_height=True)


def obj(oid, name, components, children=None, active=True):
    o = {"id": oid, "name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


# ---------------------------------------------------------------------------------------------
# Widget templates, one per kind of the registry.
# ---------------------------------------------------------------------------------------------

def button_template(color=BUTTON):
    ids = Ids()
    root, label = ids.take(), ids.take()
    return obj(root, "Button", [
        rect(size=(0, ROW)), layout(height=ROW), image(color),
        {"type": "Button", "fields": {"m_targetGraphic": root}},
        {"type": "DefaultButton", "fields": {"m_titleText": label, "m_button": root}}],
        [obj(label, "Title", [stretch(12), text("Button", alignment="MiddleCenter")])])


def toggle_button_template():
    ids = Ids()
    root, on, label = ids.take(), ids.take(), ids.take()
    return obj(root, "Toggle Button", [
        rect(size=(0, ROW)), layout(height=ROW), image(TOGGLE_OFF),
        {"type": "Toggle", "fields": {"m_targetGraphic": root, "m_graphic": on, "m_isOn": False}},
        {"type": "DefaultCheckBox", "fields": {"m_title": label, "m_toggle": root}}],
        [obj(on, "On", [stretch(), image(TOGGLE_ON, raycast=False)]),
         obj(label, "Title", [stretch(12), text("Toggle", alignment="MiddleCenter")])])


def check_box_template():
    ids = Ids()
    root, box, check, label = ids.take(), ids.take(), ids.take(), ids.take()
    return obj(root, "Check Box", [
        rect(size=(0, ROW)), layout(height=ROW), image("#00000000"), horizontal(),
        {"type": "Toggle", "fields": {"m_targetGraphic": box, "m_graphic": check, "m_isOn": False}},
        {"type": "DefaultCheckBox", "fields": {"m_title": label, "m_toggle": root}}],
        [obj(box, "Box", [rect(size=(56, 56)), layout(height=ROW, width=ROW, flexible_width=0), image(TRACK)],
             [obj(check, "Check", [stretch(14), image(FILL, raycast=False)])]),
         obj(label, "Title", [rect(), layout(flexible_width=1), text("Check box")])])


def slider_template(widget, whole):
    ids = Ids()
    root, slider, fill, handle, value = ids.take(), ids.take(), ids.take(), ids.take(), ids.take()
    return obj(root, "Slider", [
        rect(size=(0, ROW)), layout(height=ROW), horizontal(spacing=20),
        {"type": widget, "fields": {"m_slider": slider, "m_valueText": value}}],
        [obj(slider, "Track", [
            rect(), layout(flexible_width=1), image(TRACK),
            {"type": "Slider", "fields": {"m_targetGraphic": slider, "m_fillRect": fill, "m_handleRect": handle,
                                          "m_wholeNumbers": whole, "m_minValue": 0, "m_maxValue": 1 if not whole else 100}}],
             [obj(fill, "Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)), image(FILL, raycast=False)]),
              obj(handle, "Handle", [rect((0, 0), (0, 1), (0.5, 0.5), (0, 0), (36, 12)),
                                     image(HANDLE, raycast=False)])]),
         obj(value, "Value", [rect(), layout(width=150, flexible_width=0),
                              text("0", alignment="MiddleRight", color=VALUE)])])


def label_template():
    ids = Ids()
    root = ids.take()
    return obj(root, "Label", [rect(size=(0, LABEL)), layout(height=LABEL), text("Label"),
                               {"type": "DefaultLabel", "fields": {"m_text": root}}])


def label_with_value_template():
    ids = Ids()
    root, key, value = ids.take(), ids.take(), ids.take()
    return obj(root, "Label With Value", [
        rect(size=(0, LABEL)), layout(height=LABEL), horizontal(),
        {"type": "DefaultLabelWithValue", "fields": {"keyText": key, "valueText": value}}],
        [obj(key, "Key", [rect(), layout(flexible_width=1), text("?:")]),
         obj(value, "Value", [rect(), layout(flexible_width=1), text("", alignment="MiddleRight", color=VALUE)])])


def dropdown_template():
    ids = Ids()
    root, header, caption, options = ids.take(), ids.take(), ids.take(), ids.take()
    return obj(root, "Dropdown", [
        rect(size=(0, ROW)), vertical(spacing=6),
        {"type": "DefaultDropdown", "fields": {"m_dropdown": header, "m_optionsContainer": options,
                                               "m_optionTemplate": "DebugMenu/DropdownOption"}}],
        [obj(header, "Header", [
            rect(size=(0, ROW)), layout(height=ROW), image(TOGGLE_OFF),
            {"type": "Dropdown", "fields": {"m_targetGraphic": header, "m_captionText": caption}}],
             [obj(caption, "Caption", [stretch(16), text("", color=VALUE)]),
              obj(ids.take(), "Arrow", [rect((1, 0), (1, 1), (1, 0.5), (-16, 0), (60, 0)),
                                        text("v", alignment="MiddleRight")])]),
         obj(options, "Options", [rect(size=(0, 0)), vertical(spacing=4, padding=8), image(BLOCK, raycast=False)],
             active=False)])


def dropdown_option_template():
    t = button_template(TOGGLE_OFF)
    t["name"] = "Option"
    return t


def separator_template():
    return obj(1, "Separator", [rect(size=(0, 4)), layout(height=4), image(SEPARATOR, raycast=False)])


def empty_if_template():
    ids = Ids()
    root, content = ids.take(), ids.take()
    return obj(root, "Show If", [
        rect(size=(0, 0)), layout(), vertical(spacing=0),
        {"type": "EmptyContainerIf", "fields": {"content": content, "layoutElement": root}}],
        [obj(content, "Content", [rect(size=(0, 0)), vertical()])])


def empty_background_template():
    ids = Ids()
    root = ids.take()
    return obj(root, "With Background", [rect(size=(0, 0)), image(BLOCK, raycast=False), vertical(padding=16),
                                         {"type": "EmptyContainer", "fields": {"content": root}}])


def empty_horizontal_template():
    ids = Ids()
    root = ids.take()
    return obj(root, "Horizontal", [rect(size=(0, ROW)), group("HorizontalLayoutGroup", 12, 0, True, True),
                                    {"type": "EmptyContainer", "fields": {"content": root}}])


def empty_vertical_template():
    ids = Ids()
    root = ids.take()
    return obj(root, "Vertical", [rect(size=(0, 0)), vertical(),
                                  {"type": "EmptyContainer", "fields": {"content": root}}])


def custom_callbacks_template():
    return obj(1, "Callbacks", [rect(size=(0, 0)), layout(ignore=True),
                                {"type": "CustomCallbacksComponent", "fields": {}}])


def section_template():
    ids = Ids()
    root, content, subs = ids.take(), ids.take(), ids.take()
    return obj(root, "Section", [
        rect(size=(0, 0)), image(PANEL), vertical(spacing=20, padding=20),
        {"type": "MenuSectionContentCallbacks", "id": ids.take(), "fields": {}},
        {"type": "MenuSection", "fields": {"content": content, "subSections": subs, "contentCallbacks": root}}],
        [obj(content, "Content", [rect(size=(0, 0)), vertical()]),
         obj(subs, "Sub Sections", [rect(size=(0, 0)), vertical()])])


WIDGETS = {
    "button": ("DebugMenu/Button", button_template),
    "checkBox": ("DebugMenu/CheckBox", check_box_template),
    "toggleButton": ("DebugMenu/ToggleButton", toggle_button_template),
    "floatSlider": ("DebugMenu/FloatSlider", lambda: slider_template("DefaultFloatSlider", False)),
    "intSlider": ("DebugMenu/IntSlider", lambda: slider_template("DefaultIntSlider", True)),
    "label": ("DebugMenu/Label", label_template),
    "labelWithValue": ("DebugMenu/LabelWithValue", label_with_value_template),
    "dropdown": ("DebugMenu/Dropdown", dropdown_template),
    "separator": ("DebugMenu/Separator", separator_template),
    "emptyContainerIf": ("DebugMenu/EmptyContainerIf", empty_if_template),
    "emptyContainerBackground": ("DebugMenu/EmptyContainerBackground", empty_background_template),
    "emptyContainerHorizontal": ("DebugMenu/EmptyContainerHorizontal", empty_horizontal_template),
    "emptyContainerVertical": ("DebugMenu/EmptyContainerVertical", empty_vertical_template),
    "customCallbacks": ("DebugMenu/CustomCallbacks", custom_callbacks_template),
    "debugMenuSection": ("DebugMenu/Section", section_template),
}


# ---------------------------------------------------------------------------------------------
# The overlays.
# ---------------------------------------------------------------------------------------------

def canvas(sorting):
    return [
        {"type": "RectTransform", "fields": {}},
        {"type": "Canvas", "fields": {"m_sortingOrder": sorting}},
        {"type": "CanvasScaler", "fields": {"m_uiScaleMode": "ScaleWithScreenSize",
                                            "m_referenceResolution": REFERENCE, "m_matchWidthOrHeight": 0.5}}]


def safe_area(oid, children):
    return obj(oid, "Safe Area", [stretch(), {"type": "SafeAreaContainer", "fields": {}}], children)


def debug_menu():
    ids = Ids()
    root, background, area, panel, button, label = (ids.take() for _ in range(6))
    # The open button is a slim tab on the right edge, clear of where the city is dragged from.
    tab = obj(button, "Debug Button", [
        rect((1, 0.75), (1, 0.75), (1, 0.75), (0, 0), (52, 180)), image("#4F7BD9CC"),
        {"type": "Button", "fields": {"m_targetGraphic": button}}],
        [obj(label, "Title", [stretch(), text("D\nB\nG", size=30, alignment="MiddleCenter", wrapping=True)])])
    return obj(root, "Debug Menu", canvas(1000) + [
        {"type": "DebugMenuController", "fields": {
            "m_container": panel, "m_registry": "DebugMenu/DefaultContainerRegistry",
            "m_debugButton": button, "m_background": background}}],
        [obj(background, "Background", [stretch(), image(BACKDROP),
                                         {"type": "Button", "fields": {"m_transition": "None", "m_targetGraphic": background}},
                                         {"type": "BackButton", "fields": {"m_attachToUiButton": background}}],
             active=False),
         safe_area(area, [
             # Below the HUD's two rows, so the counters show what the controls do.
             obj(panel, "Panel", [rect((0, 0), (1, 1), (0.5, 0.5), (0, -130), (-72, -380)),
                                  group("VerticalLayoutGroup", 0, 0, True, False)], active=False),
             tab])])


def log_console():
    ids = Ids()
    root, panel, area, page, rows_box = (ids.take() for _ in range(5))
    rows = [ids.take() for _ in range(40)]
    close, clear = ids.take(), ids.take()
    console = ids.take()
    row_objects = [obj(r, "Row %d" % i, [rect(), layout(height=38), text("", size=26)]) for i, r in enumerate(rows)]

    def bar_button(bid, name, method):
        return obj(bid, name, [rect(), layout(width=200, height=80, flexible_width=0), image(BUTTON),
                               {"type": "Button", "fields": {"m_targetGraphic": bid, "m_onClick": [
                                   {"target": console, "component": "LogConsole", "method": method}]}}],
                   [obj(ids.take(), "Title", [stretch(), text(name, alignment="MiddleCenter")])])

    close_button = bar_button(close, "Close", "Close")
    close_button["components"].append({"type": "BackButton", "fields": {"m_attachToUiButton": close}})
    bar = obj(ids.take(), "Bar", [rect(), layout(height=80), horizontal()], [
        obj(ids.take(), "Title", [rect(), layout(flexible_width=1), text("Log", size=44)]),
        bar_button(clear, "Clear", "Clear"), close_button])
    return obj(root, "Log Console", canvas(2000) + [
        {"type": "LogConsole", "id": console, "fields": {"m_panel": panel, "m_rows": rows, "m_capacity": 300}}],
        [obj(panel, "Panel", [stretch(), image("#0A0C12F0")], [
            safe_area(area, [obj(page, "Page", [
                stretch(8), image("#00000000"), vertical(spacing=0, padding=16),
                {"type": "LogConsoleScroller", "fields": {"m_console": console, "m_rowHeight": 38}}],
                [bar, obj(rows_box, "Rows", [rect(), vertical(spacing=0)], row_objects)])])],
             active=False)])


def frame_rate_monitor():
    ids = Ids()
    root, area, overlay, label = (ids.take() for _ in range(4))
    return obj(root, "Frame Rate Monitor", canvas(2500) + [
        {"type": "FrameRateMonitor", "fields": {"m_overlay": overlay, "m_text": label, "m_windowSeconds": 0.5}}],
        [safe_area(area, [obj(overlay, "Overlay", [
            # At the bottom: clear of the HUD, of the menu's panel and of the console's bar.
            rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 8), (600, 110)), image("#000000AA", raycast=False)],
            [obj(label, "Figures", [stretch(10), text("", size=32, alignment="MiddleCenter", color="#B9F6CA",
                                                      wrapping=True)])], active=False)])])


# ---------------------------------------------------------------------------------------------

def files():
    out = {}
    registry = {}
    for kind, (path, make) in WIDGETS.items():
        out["templates/%s.json" % path] = {"objects": [make()]}
        registry[kind] = path
    out["templates/DebugMenu/DropdownOption.json"] = {"objects": [dropdown_option_template()]}
    out["resources/DebugMenu/DefaultContainerRegistry.json"] = {"type": "DefaultContainerRegistry",
                                                                "fields": registry}
    out["templates/DefaultDebugMenu.json"] = {"objects": [debug_menu()]}
    out["templates/Debug/LogConsole.json"] = {"objects": [log_console()]}
    out["templates/Debug/FrameRateMonitor.json"] = {"objects": [frame_rate_monitor()]}
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, value in sorted(files().items()):
        path = os.path.normpath(os.path.join(ROOT, relative))
        content = json.dumps(value, indent=1) + "\n"
        old = open(path).read() if os.path.exists(path) else None
        if old == content:
            continue
        if check:
            stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(content)
        print("wrote content/" + relative)
    if stale:
        print("stale (run scripts/gen_debug_tools.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
