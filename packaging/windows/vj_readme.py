#!/usr/bin/env python3
"""Writes the Windows zip's README.txt: the template with the parameter list filled in from
the plugin's own table (`emberlich info --json`) and a note per parameter, and the presets'
values as tables to dial into a host. A parameter without a note, a note for a parameter the
plugin does not have, or a preset setting one it does not have, is an error, so the text cannot
drift from the plugin.

usage: vj_readme.py INFO_JSON NOTES_JSON PRESETS_DIR TEMPLATE VERSION OUTPUT
"""
import json
import os
import sys
import textwrap

# Four value columns and the names fit 78 characters, and the contact sheet has four a row.
PRESETS_PER_TABLE = 4


def number(value):
    # The table holds single-precision values widened to double: 0.42 arrives as 0.4199999869.
    return f"{float(f'{value:.6g}'):g}"


def describe(param, channels):
    if param["type"] == "option":
        labels = ", ".join(label["label"] for label in param["labels"])
        return f"one of {labels}; default {param['default_label']}"
    if channels:
        low = number(min(c["min"] for c in channels))
        high = number(max(c["max"] for c in channels))
        default = ", ".join(number(c["default"]) for c in channels)
        return f"each channel {low} to {high}; default {default}"
    return f"{number(param['min'])} to {number(param['max'])}; default {number(param['default'])}"


def preset_value(param, channels, value):
    """A preset's value as the host shows it: an option by its label, a colour as its three
    channels, a number in the parameter's own units."""
    if isinstance(value, dict):
        return "keyed"  # changes over time; no single value to dial in
    if param["type"] == "option":
        labels = [label["label"] for label in param["labels"]]
        return value if isinstance(value, str) else labels[int(value + 0.5)]
    if channels:
        return " ".join(number(v) for v in value)
    return number(value)


def default_value(param, channels):
    if param["type"] == "option":
        return param["default_label"]
    if channels:
        return " ".join(number(c["default"]) for c in channels)
    return number(param["default"])


def preset_tables(entries, channels, presets_dir):
    """The presets' values, parameters as rows and presets as columns, a few presets a table."""
    presets = []
    known = {param["name"] for param in entries}
    for file_name in sorted(os.listdir(presets_dir)):
        if not file_name.endswith(".json"):
            continue
        with open(os.path.join(presets_dir, file_name), encoding="utf-8") as f:
            values = json.load(f)
        # "--audio-map" and "--beat-map" hold what a track drives in the Linux tool; a host
        # drives the plugin's Audio inputs itself.
        values = {name: value for name, value in values.items() if not name.startswith("--")}
        unknown = [name for name in values if name not in known]
        if unknown:
            sys.exit(f"vj_readme: preset {file_name} sets parameters the plugin does not have: {unknown}")
        # Named as the preset file and the contact sheet name them.
        presets.append((file_name[:-len(".json")], values))

    name_width = max(len(param["name"]) for param in entries)
    tables = []
    for first in range(0, len(presets), PRESETS_PER_TABLE):
        group = presets[first:first + PRESETS_PER_TABLE]
        row_of_sheet = first // PRESETS_PER_TABLE + 1
        caption = f"Row {row_of_sheet} of looks.png: " + ", ".join(name for name, _ in group)
        rows = []
        for param in entries:
            own = channels.get(param["name"])
            rows.append([param["name"]] + [
                preset_value(param, own, values[param["name"]]) if param["name"] in values
                else default_value(param, own) for _, values in group])
        width = max(12, max(len(cell) for row in rows for cell in row[1:]))
        headers = [textwrap.wrap(title, width=width) for title, _ in group]
        lines = textwrap.wrap(caption, width=78, break_on_hyphens=False) + [""]
        for at in range(max(len(header) for header in headers)):
            cells = [header[at] if at < len(header) else "" for header in headers]
            lines.append(" " * name_width + "".join(f"  {cell:<{width}}" for cell in cells))
        lines.append("-" * name_width + "".join("  " + "-" * width for _ in group))
        for row in rows:
            lines.append(f"{row[0]:<{name_width}}" + "".join(f"  {cell:<{width}}" for cell in row[1:]))
        tables.append("\n".join(line.rstrip() for line in lines))
    return "\n\n".join(tables)


def main(info_path, notes_path, presets_dir, template_path, version, output_path):
    with open(info_path, encoding="utf-8") as f:
        info = json.load(f)
    with open(notes_path, encoding="utf-8") as f:
        notes = json.load(f)

    # A colour arrives as three parameters, "Name" (red), "Name_green", "Name_blue".
    entries = []
    channels = {}
    for param in info["parameters"]:
        if param["type"] in ("green", "blue"):
            channels[param["name"].rsplit("_", 1)[0]].append(param)
            continue
        if param["type"] == "red":
            channels[param["name"]] = [param]
        if param["type"] == "option":
            param["default_label"] = next(
                label["label"] for label in param["labels"] if label["value"] == param["default"])
        entries.append(param)

    names = [param["name"] for param in entries]
    missing = [name for name in names if name not in notes]
    unknown = [name for name in notes if name not in names]
    if missing or unknown:
        sys.exit(f"vj_readme: parameter notes out of step with the plugin: "
                 f"no note for {missing}, notes for unknown {unknown}")

    lines = []
    group = None
    for param in entries:
        if param["group"] != group:
            group = param["group"]
            lines += ["" if lines else None, f"{group}:"]
        note = notes[param["name"]]
        units = f" ({note['units']})" if note["units"] else ""
        lines.append(f"  {param['name']} - {describe(param, channels.get(param['name']))}{units}")
        lines += textwrap.wrap(note["meaning"], width=72, initial_indent="      ",
                               subsequent_indent="      ")
    text = "\n".join(line for line in lines if line is not None)

    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    readme = (template.replace("@VERSION@", version).replace("@PARAMETERS@", text)
              .replace("@PRESETS@", preset_tables(entries, channels, presets_dir)))
    with open(output_path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(readme)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
