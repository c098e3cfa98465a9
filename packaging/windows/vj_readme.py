#!/usr/bin/env python3
"""Writes the Windows zip's README.txt: the template with the parameter list filled in from
the plugin's own table (`emberlich info --json`) and a note per parameter. A parameter without
a note, or a note for a parameter the plugin does not have, is an error, so the text cannot
drift from the plugin.

usage: vj_readme.py INFO_JSON NOTES_JSON TEMPLATE VERSION OUTPUT
"""
import json
import sys
import textwrap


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


def main(info_path, notes_path, template_path, version, output_path):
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
    readme = template.replace("@VERSION@", version).replace("@PARAMETERS@", text)
    with open(output_path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(readme)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
