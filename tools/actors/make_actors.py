#!/usr/bin/env python3
"""Writes the actor templates (assets/actors/*.json) and their animation assets
(assets/animations/Dog.json, assets/animations/Person.json).

Every actor is a tree of joints with primitive meshes below them, drawn by one SkinnedMeshRenderer on
the root (its partColors are the actor's palette; each mesh picks a colour by materialIndex) and
animated by one Animator. Roots stand at the feet and face +z; +y is up; Euler angles in degrees.

The two dogs share one skeleton and the people share another, so one animation asset serves each
group: clips write absolute joint values, and only the rotations plus the positions of "Body" (dogs)
and "Hips" (people) are animated. The girl is the adult figure scaled down at her root.

Run from the repository root:  python3 tools/actors/make_actors.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


# ---------------------------------------------------------------------------------------------
# Output: indented objects, number arrays kept on one line.

def _is_flat(value):
    return isinstance(value, list) and all(isinstance(v, (int, float)) for v in value)


def _is_key(value):
    return (isinstance(value, list) and len(value) == 2 and isinstance(value[0], (int, float))
            and (_is_flat(value[1]) or isinstance(value[1], (int, float))))


def _num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    r = round(v, 4)
    if r == int(r):
        return str(int(r))
    return repr(r)


def dumps(value, indent=0):
    pad = " " * indent
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if _is_flat(value):
            return "[" + ", ".join(_num(v) for v in value) + "]"
        if _is_key(value):
            return "[" + _num(value[0]) + ", " + dumps(value[1]) + "]"
        if value and all(_is_key(v) or _is_flat(v) for v in value):
            return "[" + ", ".join(dumps(v) for v in value) + "]"
        if not value:
            return "[]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return _num(value)
    return json.dumps(value)


def write(relative, value):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value) + "\n")


# ---------------------------------------------------------------------------------------------
# Building figures.

def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)]


def cue(parameter, sound, volume=1.0, haptic=None):
    """A SoundCue on the actor's root: what the actor sounds like when its animator raises `parameter`."""
    c = {"type": "SoundCue", "on": "Parameter", "parameter": parameter, "sound": sound}
    if volume != 1.0:
        c["volume"] = volume
    if haptic:
        c["haptic"] = haptic
    return c


# What every dog and every person sounds like; a level adds cues to its instance to change one.
SOUNDS = {
    "animations/Dog": [
        cue("Bark", "bark", haptic="bark"),
        cue("Bite", "growl", haptic="bite"),
        cue("ShakeHead", "growl", 0.6),
        cue("Jump", "jump"),
        cue("Happy", "yip"),
        cue("Sit", "land", 0.5),
        cue("Climb", "climb_step"),
        cue("Walk", "footstep_dog", 0.4),
        cue("Run", "footstep_dog", 0.5),
        cue("Death", "hit"),
    ],
    "animations/Person": [
        cue("Walk", "footstep_person", 0.4),
        cue("Trip", "trip"),
        cue("Arrest", "cuffs"),
        cue("Death", "hit"),
    ],
}


class Figure:
    """Collects the palette of one actor while its parts are declared."""

    def __init__(self):
        self.palette = []

    def colour(self, hex_colour):
        if hex_colour not in self.palette:
            self.palette.append(hex_colour)
        return self.palette.index(hex_colour)

    def mesh(self, name, shape, colour, position, scale, rotation=(0, 0, 0)):
        obj = {"name": name, "position": list(position)}
        if any(rotation):
            obj["rotation"] = list(rotation)
        obj["scale"] = list(scale) if isinstance(scale, (list, tuple)) else scale
        obj["components"] = [{"type": "MeshFilter", "shape": shape, "materialIndex": self.colour(colour)}]
        return obj

    def root(self, name, controller, children, scale=None):
        obj = {"name": name}
        if scale is not None:
            obj["scale"] = scale
        obj["components"] = [
            {"type": "Animator", "controller": controller},
            {"type": "SkinnedMeshRenderer", "castShadows": True, "receiveShadows": True,
             "partColors": [rgb(c) for c in self.palette]},
        ] + SOUNDS[controller]
        obj["children"] = children
        return obj


def joint(name, position, children, rotation=(0, 0, 0)):
    obj = {"name": name, "position": list(position)}
    if any(rotation):
        obj["rotation"] = list(rotation)
    obj["children"] = children
    return obj


def count_meshes(obj):
    n = 1 if any(c["type"] == "MeshFilter" for c in obj.get("components", [])) else 0
    return n + sum(count_meshes(c) for c in obj.get("children", []))


# ---------------------------------------------------------------------------------------------
# Dogs. Shared skeleton (the Dog animations write these joints):
#   Body (0, 0.40, 0) > Head (0, 0.08, 0.28) > Snout, Jaw, EarL, EarR;  Body > Tail, LegFL, LegFR,
#   LegBL, LegBR (hips and shoulders 0.02 below the body's centre line).

BODY_Y = 0.40
DOG_LEGS = {"LegFL": (-0.085, -0.02, 0.22), "LegFR": (0.085, -0.02, 0.22),
            "LegBL": (-0.085, -0.02, -0.22), "LegBR": (0.085, -0.02, -0.22)}


def dog(name, fur, light_fur, dark, nose, police):
    f = Figure()
    legs = []
    for leg, pos in DOG_LEGS.items():
        front = leg[3] == "F"
        thigh = dark if police else fur
        parts = [f.mesh(leg + "Mesh", "Capsule", fur, (0, -0.17, 0), (0.085, 0.19, 0.085))]
        if not front:
            # The haunch: a thicker thigh at the top of the hind leg.
            parts.append(f.mesh(leg + "Thigh", "Sphere", thigh, (0, -0.04, -0.01), (0.12, 0.2, 0.16)))
        parts.append(f.mesh(leg + "Paw", "Sphere", light_fur, (0, -0.37, 0.025), (0.09, 0.05, 0.12)))
        legs.append(joint(leg, pos, parts))

    if police:
        ears = [
            joint("EarL", (-0.055, 0.25, 0.075), [f.mesh("EarLMesh", "Cone", dark, (0, 0.06, 0), (0.075, 0.14, 0.04))],
                  rotation=(-8, 0, 14)),
            joint("EarR", (0.055, 0.25, 0.075), [f.mesh("EarRMesh", "Cone", dark, (0, 0.06, 0), (0.075, 0.14, 0.04))],
                  rotation=(-8, 0, -14)),
        ]
        snout_len, muzzle = 0.17, dark
    else:
        ears = [
            joint("EarL", (-0.085, 0.23, 0.08), [f.mesh("EarLMesh", "Capsule", fur,
                                                       (-0.015, -0.06, 0), (0.035, 0.065, 0.085))],
                  rotation=(0, 0, -12)),
            joint("EarR", (0.085, 0.23, 0.08), [f.mesh("EarRMesh", "Capsule", fur,
                                                      (0.015, -0.06, 0), (0.035, 0.065, 0.085))],
                  rotation=(0, 0, 12)),
        ]
        snout_len, muzzle = 0.13, light_fur

    head_parts = [
        f.mesh("Neck", "Capsule", fur, (0, 0.08, 0.02), (0.15, 0.1, 0.15), rotation=(35, 0, 0)),
        f.mesh("Skull", "Sphere", fur, (0, 0.18, 0.1), (0.19, 0.18, 0.21)),
        f.mesh("EyeL", "Sphere", "#1e1a18", (-0.05, 0.21, 0.195), 0.03),
        f.mesh("EyeR", "Sphere", "#1e1a18", (0.05, 0.21, 0.195), 0.03),
        joint("Snout", (0, 0.165, 0.17), [
            f.mesh("SnoutMesh", "Cube", muzzle, (0, 0, snout_len / 2), (0.09, 0.075, snout_len)),
            f.mesh("Nose", "Sphere", nose, (0, 0.015, snout_len), (0.05, 0.04, 0.04)),
        ]),
        joint("Jaw", (0, 0.12, 0.17), [f.mesh("JawMesh", "Cube", muzzle, (0, 0, snout_len / 2 - 0.01),
                                              (0.075, 0.035, snout_len - 0.02))]),
    ] + ears
    if police:
        head_parts.append(f.mesh("Collar", "Cylinder", "#24406e", (0, 0.06, 0.03), (0.16, 0.018, 0.16),
                                 rotation=(55, 0, 0)))

    if police:
        tail = [f.mesh("TailMesh", "Capsule", dark, (0, -0.1, -0.09), (0.085, 0.15, 0.085), rotation=(-130, 0, 0))]
    else:
        tail = [f.mesh("TailMesh", "Capsule", fur, (0, -0.05, -0.13), (0.075, 0.16, 0.075), rotation=(-110, 0, 0)),
                f.mesh("TailFeather", "Capsule", light_fur, (0, -0.08, -0.14), (0.035, 0.12, 0.06),
                       rotation=(-110, 0, 0))]

    body = [
        f.mesh("Trunk", "Capsule", fur, (0, 0, -0.02), (0.25, 0.3, 0.27), rotation=(90, 0, 0)),
        f.mesh("Chest", "Sphere", fur if police else light_fur, (0, -0.01, 0.2), (0.24, 0.28, 0.24)),
    ]
    if police:
        # The black saddle over the back.
        body.append(f.mesh("Saddle", "Capsule", dark, (0, 0.05, -0.05), (0.265, 0.22, 0.2), rotation=(90, 0, 0)))
    else:
        # The guide harness: a chest band, a strap along the back and the handle the handler holds.
        harness = "#b5432f"
        body += [
            f.mesh("HarnessBand", "Cylinder", harness, (0, -0.005, 0.13), (0.285, 0.03, 0.3), rotation=(90, 0, 0)),
            f.mesh("HarnessStrap", "Cube", harness, (0, 0.135, 0.02), (0.1, 0.02, 0.26)),
            f.mesh("HandlePostL", "Cube", "#3b3b3b", (-0.06, 0.22, 0.05), (0.02, 0.17, 0.02), rotation=(-25, 0, 0)),
            f.mesh("HandlePostR", "Cube", "#3b3b3b", (0.06, 0.22, 0.05), (0.02, 0.17, 0.02), rotation=(-25, 0, 0)),
            f.mesh("HandleGrip", "Cube", "#f0e6d0", (0, 0.3, 0.015), (0.15, 0.03, 0.03)),
        ]
    body.append(joint("Head", (0, 0.08, 0.28), head_parts))
    body.append(joint("Tail", (0, 0.05, -0.31), tail))
    body += legs

    return f.root(name, "animations/Dog", [joint("Body", (0, BODY_Y, 0), body)])


# ---------------------------------------------------------------------------------------------
# People. Shared skeleton (the Person animations write these joints):
#   Hips (0, 0.92, 0) > Torso (0, 0.06, 0) > Head (0, 0.48, 0), ArmL/ArmR (shoulders) > HandL/HandR;
#   Hips > LegL, LegR.

HIPS_Y = 0.92


def person(f, name, skin, hair, top, trousers, shoes, extras=None, dress=False, scale=None, hair_style="short",
           torso_width=0.36):
    """A person on figure `f`; `extras` adds meshes (made on the same figure) below named joints."""
    extras = extras or {}
    leg_colour = skin if dress else trousers

    def leg(side, x):
        return joint("Leg" + side, (x, -0.04, 0), [
            f.mesh("Leg" + side + "Mesh", "Capsule", leg_colour, (0, -0.43, 0), (0.13, 0.41, 0.13) if not dress
                   else (0.1, 0.41, 0.1)),
            f.mesh("Shoe" + side, "Cube", shoes, (0, -0.845, 0.035), (0.11, 0.07, 0.22)),
        ] + extras.get("Leg" + side, []))

    def arm(side, x):
        hand = joint("Hand" + side, (0, -0.56, 0), [f.mesh("Hand" + side + "Mesh", "Sphere", skin, (0, -0.02, 0),
                                                           (0.085, 0.1, 0.085))] + extras.get("Hand" + side, []))
        return joint("Arm" + side, (x, 0.42, 0), [
            f.mesh("Arm" + side + "Mesh", "Capsule", extras.get("sleeve", top), (0, -0.27, 0), (0.1, 0.27, 0.1)),
            hand,
        ] + extras.get("Arm" + side, []), rotation=(0, 0, -4 if side == "L" else 4))

    head = [
        f.mesh("Neck", "Cylinder", skin, (0, 0.02, 0), (0.1, 0.05, 0.1)),
        f.mesh("HeadMesh", "Sphere", skin, (0, 0.13, 0.01), (0.22, 0.25, 0.23)),
        f.mesh("EyeL", "Sphere", "#2a2420", (-0.045, 0.15, 0.115), 0.03),
        f.mesh("EyeR", "Sphere", "#2a2420", (0.045, 0.15, 0.115), 0.03),
    ]
    if hair_style == "short":
        head.append(f.mesh("Hair", "Sphere", hair, (0, 0.175, -0.012), (0.235, 0.19, 0.235)))
    elif hair_style == "ponytail":
        head += [
            f.mesh("Hair", "Sphere", hair, (0, 0.17, -0.015), (0.24, 0.21, 0.24)),
            f.mesh("HairTie", "Sphere", "#d9506a", (0, 0.2, -0.125), (0.07, 0.07, 0.06)),
            f.mesh("Ponytail", "Capsule", hair, (0, 0.06, -0.175), (0.085, 0.13, 0.08), rotation=(-25, 0, 0)),
        ]
    elif hair_style == "grey":
        head.append(f.mesh("Hair", "Sphere", hair, (0, 0.16, -0.03), (0.235, 0.18, 0.22)))
    head += extras.get("Head", [])

    torso = [f.mesh("TorsoMesh", "Capsule", top, (0, 0.24, 0), (torso_width, 0.25, 0.22))]
    torso += extras.get("Torso", [])
    torso += [joint("Head", (0, 0.46, 0), head), arm("L", -(torso_width / 2 + 0.035)),
              arm("R", torso_width / 2 + 0.035)]

    if dress:
        hips = [f.mesh("Skirt", "Cone", top, (0, -0.12, 0), (0.5, 0.72, 0.4))]
    else:
        hips = [f.mesh("Pelvis", "Capsule", trousers, (0, 0.02, 0), (0.3, 0.08, 0.2))]
    hips += extras.get("Hips", [])
    hips += [joint("Torso", (0, 0.06, 0), torso), leg("L", -0.09), leg("R", 0.09)]
    return f.root(name, "animations/Person", [joint("Hips", (0, HIPS_Y, 0), hips)], scale=scale)


def build_people():
    actors = {}

    def make(name, extras_fn=lambda fig: {}, **kw):
        f = Figure()
        actors[name] = person(f, name, extras=extras_fn(f), **kw)

    # Girl
    make("Girl", skin="#f1c7a5", hair="#6b4126", top="#e07a8c", trousers="#e07a8c", shoes="#f4f0e8",
         dress=True, scale=0.9, hair_style="ponytail", torso_width=0.3,
         extras_fn=lambda fig: {"sleeve": "#f1c7a5",
                                "Torso": [fig.mesh("Collar", "Capsule", "#f4f0e8", (0, 0.42, 0.0), (0.2, 0.03, 0.15))]})

    # The man in the hoodie (carries the drugs): hood down, kangaroo pocket with the "Pocket" joint.
    hoodie, hoodie_dark = "#7b5e8e", "#5e4570"
    make("Man", skin="#d7a27c", hair="#2d241f", top=hoodie, trousers="#3d5a80", shoes="#e8e8e8",
         extras_fn=lambda fig: {"Torso": [
             fig.mesh("Hood", "Sphere", hoodie, (0, 0.42, -0.11), (0.27, 0.16, 0.15)),
             fig.mesh("StringL", "Cube", "#efe6d8", (-0.04, 0.33, 0.105), (0.012, 0.11, 0.012)),
             fig.mesh("StringR", "Cube", "#efe6d8", (0.04, 0.33, 0.105), (0.012, 0.11, 0.012)),
             joint("Pocket", (0, 0.1, 0.105), [fig.mesh("PocketPatch", "Cube", hoodie_dark, (0, 0, 0),
                                                       (0.22, 0.1, 0.02))]),
         ]})

    # The police officer: dark blue uniform, peaked cap with badge, black belt.
    navy = "#1f2f52"
    make("Officer", skin="#c99a76", hair="#2a211c", top=navy, trousers="#17223d", shoes="#141414",
         extras_fn=lambda fig: {
             "Head": [
                 fig.mesh("Cap", "Cylinder", navy, (0, 0.255, -0.005), (0.25, 0.045, 0.25)),
                 fig.mesh("CapBand", "Cylinder", "#111111", (0, 0.215, -0.005), (0.245, 0.018, 0.245)),
                 fig.mesh("CapVisor", "Cube", "#111111", (0, 0.205, 0.12), (0.2, 0.02, 0.1), rotation=(-10, 0, 0)),
                 fig.mesh("CapBadge", "Sphere", "#e3b341", (0, 0.25, 0.125), (0.045, 0.045, 0.02)),
             ],
             "Torso": [
                 fig.mesh("Badge", "Cube", "#e3b341", (-0.09, 0.32, 0.105), (0.05, 0.06, 0.015)),
                 fig.mesh("Radio", "Cube", "#222222", (0.1, 0.34, 0.1), (0.04, 0.07, 0.03)),
             ],
             "Hips": [
                 fig.mesh("Belt", "Cylinder", "#111111", (0, 0.07, 0), (0.34, 0.03, 0.23)),
                 fig.mesh("Buckle", "Cube", "#c8c8c8", (0, 0.07, 0.115), (0.06, 0.045, 0.015)),
                 fig.mesh("Holster", "Cube", "#111111", (0.17, 0.0, 0.0), (0.05, 0.12, 0.08)),
             ]})

    # The blind man: dark glasses, a white cane in his right hand reaching the ground ahead.
    make("BlindMan", skin="#e2b08e", hair="#b8b8b8", top="#8a7a62", trousers="#4a4036", shoes="#3a2a20",
         hair_style="grey",
         extras_fn=lambda fig: {
             "Head": [
                 fig.mesh("GlassL", "Cube", "#141414", (-0.05, 0.15, 0.122), (0.075, 0.045, 0.02)),
                 fig.mesh("GlassR", "Cube", "#141414", (0.05, 0.15, 0.122), (0.075, 0.045, 0.02)),
                 fig.mesh("GlassBridge", "Cube", "#141414", (0, 0.16, 0.124), (0.04, 0.012, 0.012)),
             ],
             "HandR": [
                 fig.mesh("Cane", "Cylinder", "#f4f4f0", (0, -0.43, 0.17), (0.025, 0.45, 0.025), rotation=(-22, 0, 0)),
                 fig.mesh("CaneTip", "Cylinder", "#c0392b", (0, -0.82, 0.33), (0.03, 0.05, 0.03), rotation=(-22, 0, 0)),
             ]})

    # The plain man: shirt and trousers.
    make("Male", skin="#b98260", hair="#3b2a20", top="#8fb5d8", trousers="#5b5b60", shoes="#4a3426",
         extras_fn=lambda fig: {"Torso": [
             fig.mesh("ShirtCollar", "Capsule", "#f2f2f2", (0, 0.42, 0.0), (0.2, 0.03, 0.15)),
         ]})
    return actors



# ---------------------------------------------------------------------------------------------
# Animation assets.

def add(a, b):
    return [round(x + y, 4) for x, y in zip(a, b)]


class ClipBuilder:
    """Clip keys as offsets from the skeleton's rest pose; writes absolute values."""

    def __init__(self, rest_rotation, rest_position):
        self.rest_rotation = rest_rotation
        self.rest_position = rest_position

    def clip(self, name, length, loop, keys):
        """keys: list of (time, {joint: {"r": [dx, dy, dz], "p": [dx, dy, dz]}})."""
        joints = []
        for _, pose in keys:
            for j in pose:
                if j not in joints:
                    joints.append(j)
        tracks = []
        for j in joints:
            track = {"joint": j}
            rot, pos = [], []
            for t, pose in keys:
                entry = pose.get(j)
                if entry is None:
                    entry = {}
                rot.append([t, add(self.rest_rotation.get(j, [0, 0, 0]), entry.get("r", [0, 0, 0]))])
                if j in self.rest_position:
                    pos.append([t, add(self.rest_position[j], entry.get("p", [0, 0, 0]))])
            track["rotation"] = rot
            if j in self.rest_position:
                track["position"] = pos
            tracks.append(track)
        return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def r(x=0, y=0, z=0):
    return {"r": [x, y, z]}


def rp(rot=(0, 0, 0), pos=(0, 0, 0)):
    return {"r": list(rot), "p": list(pos)}


def controller(parameters, clips, blend_main, blend_second, blend_children, bool_states, fades):
    """bool_states: (parameter, state, clip, speed) in priority order, highest first."""
    params = [{"name": n, "type": t, "default": 0 if t == "float" else False} for n, t in parameters]
    states = [
        {"name": "Locomotion", "blendTree": {"parameter": blend_main, "children": blend_children}},
        {"name": blend_second + "Move", "blendTree": {"parameter": blend_second, "children": blend_children}},
    ]
    for _, state, clip, speed in bool_states:
        s = {"name": state, "clip": clip}
        if speed != 1:
            s["speed"] = speed
        states.append(s)
    transitions = []
    bools = [b[0] for b in bool_states]
    # From any state to the state of a bool that is on while every bool above it is off; the order of
    # the list decides which pose wins when a level sets two at once (a dog barking while "Run" holds).
    for i, (param, state, _, _) in enumerate(bool_states):
        conditions = [{"parameter": param, "mode": "true"}]
        conditions += [{"parameter": b, "mode": "false"} for b in bools[:i]]
        transitions.append({"from": "any", "to": state, "conditions": conditions,
                            "duration": fades.get(state, 0.2)})
    for param, state, _, _ in bool_states:
        transitions.append({"from": state, "to": "Locomotion",
                            "conditions": [{"parameter": param, "mode": "false"}], "duration": 0.25})
    transitions.append({"from": "Locomotion", "to": blend_second + "Move",
                        "conditions": [{"parameter": blend_second, "mode": "greater", "value": 0.01}],
                        "duration": 0.2})
    transitions.append({"from": blend_second + "Move", "to": "Locomotion",
                        "conditions": [{"parameter": blend_second, "mode": "less", "value": 0.01}],
                        "duration": 0.2})
    return {"parameters": params, "clips": clips, "states": states, "transitions": transitions,
            "defaultState": "Locomotion", "rootMotion": False}


def dog_animations():
    rest_rot = {}
    rest_pos = {"Body": [0, BODY_Y, 0]}
    cb = ClipBuilder(rest_rot, rest_pos)
    H, J, T = "Body/Head", "Body/Head/Jaw", "Body/Tail"
    FL, FR, BL, BR = "Body/LegFL", "Body/LegFR", "Body/LegBL", "Body/LegBR"
    # Ears keep their own rest tilt (different for each dog), so no clip animates them.

    def legs(fl, fr, bl, br):
        return {FL: r(fl), FR: r(fr), BL: r(bl), BR: r(br)}

    def pose(body=((0, 0, 0), (0, 0, 0)), head=(0, 0, 0), jaw=0, tail=(0, 0, 0), leg=(0, 0, 0, 0)):
        p = {"Body": rp(body[0], body[1]), H: r(*head), J: r(jaw), T: r(*tail)}
        p.update(legs(*leg))
        return p

    clips = []
    clips.append(cb.clip("Idle", 2.4, True, [
        (0, pose(tail=(0, -6, 0))),
        (1.2, pose(body=((0, 0, 0), (0, 0.006, 0)), head=(-3, 2, 0), tail=(0, 6, 0))),
        (2.4, pose(tail=(0, -6, 0))),
    ]))
    s = 22
    clips.append(cb.clip("Walk", 0.8, True, [
        (0, pose(body=((0, 0, 0), (0, 0, 0)), head=(2, 0, 0), tail=(0, -10, 0), leg=(-s, s, s, -s))),
        (0.2, pose(body=((0, 0, 0), (0, 0.012, 0)), head=(0, 0, 0), tail=(0, 0, 0), leg=(0, 0, 0, 0))),
        (0.4, pose(body=((0, 0, 0), (0, 0, 0)), head=(2, 0, 0), tail=(0, 10, 0), leg=(s, -s, -s, s))),
        (0.6, pose(body=((0, 0, 0), (0, 0.012, 0)), head=(0, 0, 0), tail=(0, 0, 0), leg=(0, 0, 0, 0))),
        (0.8, pose(body=((0, 0, 0), (0, 0, 0)), head=(2, 0, 0), tail=(0, -10, 0), leg=(-s, s, s, -s))),
    ]))
    clips.append(cb.clip("Run", 0.5, True, [
        (0, pose(body=((-6, 0, 0), (0, 0.03, 0)), head=(8, 0, 0), tail=(-25, 0, 0), leg=(-50, -38, 20, 30))),
        (0.125, pose(body=((0, 0, 0), (0, 0.06, 0)), head=(12, 0, 0), tail=(-30, 0, 0), leg=(-10, -20, -30, -20))),
        (0.25, pose(body=((6, 0, 0), (0, 0.02, 0)), head=(14, 0, 0), tail=(-25, 0, 0), leg=(40, 30, -45, -38))),
        (0.375, pose(body=((0, 0, 0), (0, -0.01, 0)), head=(10, 0, 0), tail=(-20, 0, 0), leg=(10, 20, 20, 10))),
        (0.5, pose(body=((-6, 0, 0), (0, 0.03, 0)), head=(8, 0, 0), tail=(-25, 0, 0), leg=(-50, -38, 20, 30))),
    ]))
    # Sniffing: head down at the ground, small quick nods.
    sniff = lambda dy: pose(body=((6, 0, 0), (0, -0.02, 0.02)), head=(48 + dy, 0, 0), jaw=2,
                            tail=(0, 12 if dy else -12, 0), leg=(-6, -6, 4, 4))
    clips.append(cb.clip("Rub", 1.2, True, [(0, sniff(0)), (0.15, sniff(6)), (0.3, sniff(0)), (0.45, sniff(6)),
                                            (0.6, sniff(0)), (0.9, sniff(-4)), (1.2, sniff(0))]))
    # Barking: head up, jaw snaps open twice a second, a small lunge with each bark.
    bark_rest = pose(body=((-4, 0, 0), (0, 0, 0)), head=(-22, 0, 0), jaw=0, tail=(-30, 0, 0), leg=(-4, -4, 4, 4))
    bark_open = pose(body=((-8, 0, 0), (0, 0.02, 0.04)), head=(-30, 0, 0), jaw=34, tail=(-35, 0, 0),
                     leg=(-8, -8, 6, 6))
    clips.append(cb.clip("Bark", 0.5, True, [(0, bark_rest), (0.1, bark_open), (0.22, bark_rest), (0.5, bark_rest)]))
    # Sitting: rear down, front legs straight, hind legs folded under.
    sit = lambda breath: pose(body=((-30, 0, 0), (0, -0.1 + breath, -0.08)), head=(24, 0, 0), tail=(55, 0, 0),
                              leg=(30, 30, -36, -36))
    clips.append(cb.clip("Sit", 2.4, True, [(0, sit(0)), (1.2, sit(0.006)), (2.4, sit(0))]))
    # A leap of 0.85 s: crouch, lift off, tuck, reach and land standing (the pose it then holds).
    clips.append(cb.clip("Jump", 0.85, False, [
        (0, pose()),
        (0.12, pose(body=((4, 0, 0), (0, -0.07, 0)), head=(10, 0, 0), tail=(-10, 0, 0), leg=(10, 10, -25, -25))),
        (0.3, pose(body=((-18, 0, 0), (0, 0.32, 0)), head=(0, 0, 0), tail=(-35, 0, 0), leg=(-70, -70, 45, 45))),
        (0.45, pose(body=((0, 0, 0), (0, 0.5, 0)), head=(8, 0, 0), tail=(-40, 0, 0), leg=(-80, -80, 70, 70))),
        (0.62, pose(body=((16, 0, 0), (0, 0.28, 0)), head=(14, 0, 0), tail=(-30, 0, 0), leg=(-40, -40, 35, 35))),
        (0.76, pose(body=((4, 0, 0), (0, -0.03, 0)), head=(6, 0, 0), tail=(-10, 0, 0), leg=(-5, -5, 10, 10))),
        (0.85, pose()),
    ]))
    # Happy: a fast tail wag, hops and a panting mouth.
    happy = lambda up, side: pose(body=((-4 if up else 0, 0, 0), (0, 0.05 if up else 0, 0)), head=(-10, 0, side),
                                  jaw=14, tail=(-35, 40 if side > 0 else -40, 0),
                                  leg=((-20, -20, 5, 5) if up else (0, 0, 0, 0)))
    clips.append(cb.clip("Happy", 0.5, True, [(0, happy(False, 8)), (0.125, happy(True, -8)),
                                              (0.25, happy(False, 8)), (0.375, happy(True, -8)),
                                              (0.5, happy(False, 8))]))
    # Death: rolls onto its side and lies still.
    clips.append(cb.clip("Death", 1.2, False, [
        (0, pose()),
        (0.3, pose(body=((0, 0, 20), (0, -0.06, 0)), head=(10, 0, 0), tail=(20, 0, 0), leg=(0, 0, 0, 0))),
        (0.8, pose(body=((0, 0, 86), (0.06, -0.255, 0)), head=(12, 0, 10), tail=(35, 0, 0), leg=(-15, -25, 10, 20))),
        (1.2, pose(body=((0, 0, 86), (0.06, -0.255, 0)), head=(14, 0, 12), tail=(35, 0, 0), leg=(-15, -25, 10, 20))),
    ]))
    # A bite: lunge, jaws open, snap shut and hold on.
    clips.append(cb.clip("Bite", 0.7, False, [
        (0, pose()),
        (0.15, pose(body=((4, 0, 0), (0, -0.02, 0.1)), head=(-12, 0, 0), jaw=38, tail=(-20, 0, 0), leg=(-25, -25, 15, 15))),
        (0.3, pose(body=((6, 0, 0), (0, -0.03, 0.12)), head=(4, 0, 0), jaw=4, tail=(-20, 0, 0), leg=(-25, -25, 20, 20))),
        (0.7, pose(body=((2, 0, 0), (0, -0.03, 0.08)), head=(6, 0, 0), jaw=4, tail=(-25, 0, 0), leg=(-15, -15, 15, 15))),
    ]))
    # Shaking the head: quick turns and tilts.
    clips.append(cb.clip("ShakeHead", 0.5, True, [
        (0, pose(head=(0, 0, 0))), (0.125, pose(head=(-4, 28, 14))), (0.25, pose(head=(0, 0, 0))),
        (0.375, pose(head=(-4, -28, -14))), (0.5, pose(head=(0, 0, 0))),
    ]))
    # Holding a bite and pulling back with braced legs.
    hold = lambda tug: pose(body=((-8, 0, 0), (0, -0.04, -0.05 - tug)), head=(-10 + tug * 60, 0, 0), jaw=6,
                            tail=(-40, 0, 0), leg=(-22, -22, 18, 18))
    clips.append(cb.clip("Bited", 0.8, True, [(0, hold(0)), (0.4, hold(0.03)), (0.8, hold(0))]))
    # Tugging hard: the head and body jerk from side to side.
    drag = lambda side: pose(body=((-10, side * 10, 0), (0, -0.05, -0.07)), head=(-8, side * 30, side * 8), jaw=6,
                             tail=(-40, -side * 25, 0), leg=(-25, -25, 20, 20))
    clips.append(cb.clip("Drag", 0.4, True, [(0, drag(1)), (0.2, drag(-1)), (0.4, drag(1))]))
    # A missed bite to one side; the lunge ends turned to that side.
    for clip_name, side in (("MissLeft", -1), ("MissRight", 1)):
        clips.append(cb.clip(clip_name, 0.6, False, [
            (0, pose()),
            (0.15, pose(body=((4, side * 30, 0), (side * 0.05, -0.02, 0.08)), head=(-12, side * 20, 0), jaw=38,
                        tail=(-20, 0, 0), leg=(-25, -20, 15, 15))),
            (0.3, pose(body=((6, side * 40, 0), (side * 0.08, -0.03, 0.1)), head=(4, side * 25, 0), jaw=0,
                       tail=(-10, -side * 20, 0), leg=(-20, -20, 15, 15))),
            (0.6, pose(body=((2, side * 38, 0), (side * 0.08, -0.02, 0.08)), head=(0, side * 25, side * 6),
                       jaw=0, tail=(0, -side * 20, 0), leg=(-8, -8, 8, 8))),
        ]))
    # Reaching forward and up with the front legs, standing up on the hind legs.
    clips.append(cb.clip("Stretch", 1.2, False, [
        (0, pose()),
        (0.4, pose(body=((-15, 0, 0), (0, 0.04, 0.02)), head=(0, 0, 0), tail=(-20, 0, 0), leg=(-30, -30, 15, 15))),
        (1.2, pose(body=((-36, 0, 0), (0, 0.13, 0.05)), head=(6, 0, 0), jaw=8, tail=(-30, 0, 0), leg=(-75, -75, 36, 36))),
    ]))
    # A side step of 1 s towards the screen's side, head and body leading; the first frame calls the
    # level's step method (the obedience drill moves the dog with it).
    for clip_name, side, method in (("Left", -1, "DogTurnLeft"), ("Right", 1, "DogTurnRight")):
        st = 14
        c = cb.clip(clip_name, 1.0, False, [
            (0, pose(body=((0, side * 14, 0), (0, 0, 0)), head=(0, side * 28, 0), tail=(0, -side * 20, 0),
                     leg=(-st, st, st, -st))),
            (0.25, pose(body=((0, side * 16, 0), (0, 0.015, 0)), head=(0, side * 30, 0), tail=(0, -side * 20, 0),
                        leg=(0, 0, 0, 0))),
            (0.5, pose(body=((0, side * 14, 0), (0, 0, 0)), head=(0, side * 28, 0), tail=(0, -side * 20, 0),
                       leg=(st, -st, -st, st))),
            (0.75, pose(body=((0, side * 10, 0), (0, 0.015, 0)), head=(0, side * 18, 0), tail=(0, -side * 10, 0),
                        leg=(0, 0, 0, 0))),
            (1.0, pose()),
        ])
        c["events"] = [{"time": 0, "method": method}]
        clips.append(c)
    # Climbing a step: body tilted up, front legs reaching up in turn, hind legs pushing.
    climb = lambda a: pose(body=((-14, 0, 0), (0, 0.03, 0)), head=(10, 0, 0), tail=(-20, 0, 0),
                           leg=(-50 + a, -50 - a, 20 - a / 2, 20 + a / 2))
    clips.append(cb.clip("Climb", 0.8, True, [(0, climb(-25)), (0.4, climb(25)), (0.8, climb(-25))]))
    # Being stroked: head raised into the hand, eyes up, tail wagging.
    stroked = lambda s: pose(body=((-6, 0, 0), (0, 0.02, 0)), head=(-22, 0, s * 6), jaw=6,
                             tail=(-30, s * 35, 0), leg=(-6, -6, 4, 4))
    clips.append(cb.clip("Stroke", 0.6, True, [(0, stroked(1)), (0.3, stroked(-1)), (0.6, stroked(1))]))

    bools = [
        ("Death", "Death", "Death", 1),
        ("isDrag", "Drag", "Drag", 1),
        ("Bited", "Bited", "Bited", 1),
        ("isLeft", "MissLeft", "MissLeft", 1),
        ("isRight", "MissRight", "MissRight", 1),
        ("Bite", "Bite", "Bite", 1),
        ("Jump", "Jump", "Jump", 1),
        ("Climb", "Climb", "Climb", 1),
        ("Stroke", "Stroke", "Stroke", 1),
        ("Stretch", "Stretch", "Stretch", 1),
        ("Bark", "Bark", "Bark", 1),
        ("ShakeHead", "ShakeHead", "ShakeHead", 1),
        ("Rub", "Rub", "Rub", 1),
        ("Sit", "Sit", "Sit", 1),
        ("Happy", "Happy", "Happy", 1),
        ("Left", "TurnLeft", "Left", 1),
        ("Right", "TurnRight", "Right", 1),
        ("Run", "Run", "Run", 1),
        ("Walk", "Walk", "Walk", 1),
    ]
    parameters = [(b[0], "bool") for b in bools] + [("Blend", "float"), ("Speed", "float")]
    parameters = sorted(parameters, key=lambda p: (p[1] != "bool",))
    fades = {"Jump": 0.08, "Bite": 0.08, "MissLeft": 0.08, "MissRight": 0.08, "Bark": 0.12, "Death": 0.15,
             "Drag": 0.12, "Bited": 0.12}
    children = [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}, {"clip": "Run", "threshold": 2.4}]
    return controller(parameters, clips, "Blend", "Speed", children, bools, fades)


def person_animations():
    rest_rot = {"Hips/Torso/ArmL": [0, 0, -4], "Hips/Torso/ArmR": [0, 0, 4]}
    rest_pos = {"Hips": [0, HIPS_Y, 0]}
    cb = ClipBuilder(rest_rot, rest_pos)
    TO, HE = "Hips/Torso", "Hips/Torso/Head"
    AL, AR = "Hips/Torso/ArmL", "Hips/Torso/ArmR"
    HL, HR = "Hips/Torso/ArmL/HandL", "Hips/Torso/ArmR/HandR"
    LL, LR = "Hips/LegL", "Hips/LegR"

    def pose(hips=((0, 0, 0), (0, 0, 0)), torso=(0, 0, 0), head=(0, 0, 0), arm_l=(0, 0, 0), arm_r=(0, 0, 0),
             leg_l=0, leg_r=0, hand_l=(0, 0, 0), hand_r=(0, 0, 0)):
        return {"Hips": rp(hips[0], hips[1]), TO: r(*torso), HE: r(*head), AL: r(*arm_l), AR: r(*arm_r),
                HL: r(*hand_l), HR: r(*hand_r), LL: r(leg_l), LR: r(leg_r)}

    clips = []
    clips.append(cb.clip("Idle", 3.0, True, [
        (0, pose()),
        (1.5, pose(hips=((0, 0, 0), (0, 0.004, 0)), torso=(-1.5, 0, 0), head=(-2, 3, 0), arm_l=(0, 0, -2),
                   arm_r=(0, 0, 2))),
        (3.0, pose()),
    ]))
    w, a = 24, 20
    clips.append(cb.clip("Walk", 1.0, True, [
        (0, pose(torso=(2, 4, 0), arm_l=(a, 0, 0), arm_r=(-a, 0, 0), leg_l=-w, leg_r=w)),
        (0.25, pose(hips=((0, 0, 0), (0, 0.02, 0)), torso=(2, 0, 0))),
        (0.5, pose(torso=(2, -4, 0), arm_l=(-a, 0, 0), arm_r=(a, 0, 0), leg_l=w, leg_r=-w)),
        (0.75, pose(hips=((0, 0, 0), (0, 0.02, 0)), torso=(2, 0, 0))),
        (1.0, pose(torso=(2, 4, 0), arm_l=(a, 0, 0), arm_r=(-a, 0, 0), leg_l=-w, leg_r=w)),
    ]))
    w, a = 42, 45
    clips.append(cb.clip("Run", 0.6, True, [
        (0, pose(torso=(12, 6, 0), head=(-6, 0, 0), arm_l=(a, 0, -6), arm_r=(-a, 0, 6), leg_l=-w, leg_r=w)),
        (0.15, pose(hips=((0, 0, 0), (0, 0.05, 0)), torso=(12, 0, 0), head=(-6, 0, 0))),
        (0.3, pose(torso=(12, -6, 0), head=(-6, 0, 0), arm_l=(-a, 0, -6), arm_r=(a, 0, 6), leg_l=w, leg_r=-w)),
        (0.45, pose(hips=((0, 0, 0), (0, 0.05, 0)), torso=(12, 0, 0), head=(-6, 0, 0))),
        (0.6, pose(torso=(12, 6, 0), head=(-6, 0, 0), arm_l=(a, 0, -6), arm_r=(-a, 0, 6), leg_l=-w, leg_r=w)),
    ]))
    # Fear: hands up and spread, leaning away with the head turned aside and bowed, trembling.
    fear = lambda s: pose(hips=((0, 0, 0), (0, -0.04, -0.05)), torso=(-10 + s, 0, 0), head=(20, 28, s * 2),
                          arm_l=(-135, 0, -40 - s), arm_r=(-135, 0, 40 + s), leg_l=-14, leg_r=8)
    clips.append(cb.clip("Fear", 0.3, True, [(0, fear(0)), (0.15, fear(2)), (0.3, fear(0))]))
    # Arrested: hands held together behind the back, head bowed, shuffling short steps (an arrested man
    # is led away without the walk).
    arrest = lambda s, step: pose(hips=((0, 0, 0), (0, 0.012 * (1 - abs(step)), 0)), torso=(8, 0, 0),
                                  head=(22 + s, 0, 0), arm_l=(28, 0, 22), arm_r=(28, 0, -22),
                                  leg_l=9 * step, leg_r=-9 * step)
    clips.append(cb.clip("Arrest", 0.8, True, [(0, arrest(0, 1)), (0.2, arrest(1.5, 0)), (0.4, arrest(3, -1)),
                                               (0.6, arrest(1.5, 0)), (0.8, arrest(0, 1))]))
    # Tripping: stumbles forward and ends face down.
    clips.append(cb.clip("Trip", 1.0, False, [
        (0, pose()),
        (0.25, pose(hips=((18, 0, 0), (0, -0.02, 0.12)), torso=(10, 0, 0), head=(-10, 0, 0), arm_l=(-70, 0, -20),
                    arm_r=(-70, 0, 20), leg_l=-20, leg_r=25)),
        (0.6, pose(hips=((65, 0, 0), (0, -0.55, 0.4)), torso=(6, 0, 0), head=(-20, 0, 0), arm_l=(-110, 0, -25),
                   arm_r=(-110, 0, 25), leg_l=-5, leg_r=10)),
        (0.8, pose(hips=((88, 0, 0), (0, -0.8, 0.55)), torso=(0, 0, 0), head=(-30, 15, 0), arm_l=(-150, 0, -30),
                   arm_r=(-150, 0, 30), leg_l=0, leg_r=8)),
        (1.0, pose(hips=((88, 0, 0), (0, -0.8, 0.55)), torso=(0, 0, 0), head=(-30, 15, 0), arm_l=(-150, 0, -30),
                   arm_r=(-150, 0, 30), leg_l=0, leg_r=8)),
    ]))
    # Death: falls back and lies still.
    clips.append(cb.clip("Death", 1.0, False, [
        (0, pose()),
        (0.3, pose(hips=((-25, 0, 0), (0, -0.15, -0.1)), torso=(-10, 0, 0), head=(-10, 0, 0), arm_l=(-40, 0, -30),
                   arm_r=(-40, 0, 30), leg_l=-15, leg_r=-5)),
        (0.7, pose(hips=((-86, 0, 0), (0, -0.8, -0.5)), torso=(0, 0, 0), head=(0, 20, 0), arm_l=(0, 0, -70),
                   arm_r=(0, 0, 70), leg_l=-4, leg_r=6)),
        (1.0, pose(hips=((-86, 0, 0), (0, -0.8, -0.5)), torso=(0, 0, 0), head=(0, 20, 0), arm_l=(0, 0, -70),
                   arm_r=(0, 0, 70), leg_l=-4, leg_r=6)),
    ]))
    # Dragged by a dog at the right arm: leaning back, the arm pulled forward, jerking.
    dragged = lambda s: pose(hips=((0, s * 6, 0), (0, -0.03, 0.03 * s)), torso=(-14, s * 8, 0), head=(-8, -s * 12, 0),
                             arm_l=(-30, 0, -35 - s * 10), arm_r=(-80, 0, 6), leg_l=-18, leg_r=12)
    clips.append(cb.clip("Dragged", 0.4, True, [(0, dragged(1)), (0.2, dragged(-1)), (0.4, dragged(1))]))
    # Holding out the right hand low, bent forward towards a dog.
    clips.append(cb.clip("Stretch", 0.8, False, [
        (0, pose()),
        (0.8, pose(torso=(18, -6, 0), head=(14, 0, 0), arm_r=(-62, -6, 4), hand_r=(0, 0, 0))),
    ]))
    # Stroking a dog: bent forward, the right hand out low, moving back and forth.
    stroke = lambda s: pose(torso=(16, -6, 0), head=(18, 0, 0), arm_r=(-62 + s * 8, -6, 4), hand_r=(s * 10, 0, 0))
    clips.append(cb.clip("Stroke", 0.8, True, [(0, stroke(1)), (0.4, stroke(-1)), (0.8, stroke(1))]))
    # Sitting on a low seat, legs reaching forward, hands on the knees.
    sitp = lambda s: pose(hips=((0, 0, 0), (0, -0.44 + s, -0.05)), torso=(-4, 0, 0), head=(4, 0, 0),
                          arm_l=(-40, 0, -4), arm_r=(-40, 0, 4), leg_l=-62, leg_r=-58)
    clips.append(cb.clip("Sit", 3.0, True, [(0, sitp(0)), (1.5, sitp(0.004)), (3.0, sitp(0))]))
    # Happy: hops and waves the right hand high, the left swinging at the side.
    hap = lambda up, s: pose(hips=((0, 0, 0), (0, 0.06 if up else 0, 0)), torso=(-4, 0, -s * 3),
                             head=(-8, 0, s * 8), arm_l=(-25 * s, 0, -12), arm_r=(-20, 0, 150 + s * 22),
                             hand_r=(0, 0, s * 20), leg_l=-8 if up else 0, leg_r=8 if up else 0)
    clips.append(cb.clip("Happy", 0.6, True, [(0, hap(False, 1)), (0.15, hap(True, 0)), (0.3, hap(False, -1)),
                                              (0.45, hap(True, 0)), (0.6, hap(False, 1))]))

    bools = [
        ("Death", "Death", "Death", 1),
        ("Trip", "Trip", "Trip", 1),
        ("Arrest", "Arrest", "Arrest", 1),
        ("Fear", "Fear", "Fear", 1),
        ("isDrag", "Dragged", "Dragged", 1),
        ("Stroke", "Stroke", "Stroke", 1),
        ("Stretch", "Stretch", "Stretch", 1),
        ("Sit", "Sit", "Sit", 1),
        ("Happy", "Happy", "Happy", 1),
        ("Run", "Run", "Run", 1),
        ("Walk", "Walk", "Walk", 1),
    ]
    parameters = [(b[0], "bool") for b in bools] + [("Speed", "float"), ("Blend", "float")]
    fades = {"Death": 0.15, "Trip": 0.1, "Dragged": 0.12}
    children = [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}, {"clip": "Run", "threshold": 2}]
    return controller(parameters, clips, "Speed", "Blend", children, bools, fades)


def main():
    actors = {
        "PoliceDog": dog("PoliceDog", fur="#c58a4b", light_fur="#d9a86a", dark="#2e2723", nose="#141414", police=True),
        "ServiceDog": dog("ServiceDog", fur="#dfa85a", light_fur="#eec583", dark="#9b6a32", nose="#1c1410",
                          police=False),
    }
    actors.update(build_people())
    for name, root in actors.items():
        write("assets/actors/%s.json" % name, root)
        print("actors/%s: %d parts" % (name, count_meshes(root)))
    write("assets/animations/Dog.json", dog_animations())
    write("assets/animations/Person.json", person_animations())


if __name__ == "__main__":
    main()
