#!/usr/bin/env python3
"""Writes the dude's template, its spawned pieces and its five animation controllers.

The figure is built from the engine's primitive meshes; every piece the body model names is one
renderer, and the pieces that complete the figure (the other leg, the eyes, fists, shoes) follow
a named renderer through LinkedRenderer. The five controllers share one state machine; each one
animates only the joints of its own rig, with the same poses, so the shown meshes move as one.

Run from the repository root:  python3 tools/make_dude_assets.py
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

SKIN = [1.0, 0.8, 0.64]
# Light tints: the letter textures keep their own colours on them.
LIMB = [1.0, 0.9, 0.8]
SHIRT = [0.82, 0.9, 1.0]
PANTS = [0.72, 0.8, 1.0]
HAIR = [0.36, 0.2, 0.12]
SHOE = [0.78, 0.2, 0.16]
DARK = [0.12, 0.1, 0.12]
MOUTH = [0.62, 0.16, 0.2]
CHEEK = [1.0, 0.55, 0.55]

_next_id = [100]


def new_id():
    _next_id[0] += 1
    return _next_id[0]


def renderer(mesh, color, texture=None):
    material = {"color": color}
    if texture:
        material["texture"] = texture
    return {"class": "MeshRenderer", "fields": {"mesh": mesh, "material": material}}


def obj(name, position=(0, 0, 0), rotation=None, scale=None, components=None, children=None,
        oid=None, active=None, tag=None):
    o = {"name": name}
    if oid is not None:
        o["id"] = oid
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    o["position"] = list(position)
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


class Named:
    """Collects the ids of the renderers the Player names."""

    def __init__(self):
        self.ids = {}

    def piece(self, field, name, mesh, color, position, scale, rotation=None):
        oid = new_id()
        self.ids[field] = oid
        return obj(name, position, rotation, scale, [renderer(mesh, color)], oid=oid)


def linked(name, source_ids, mesh, color, position, scale, rotation=None, copy_look=True):
    if isinstance(source_ids, int):
        source_ids = [source_ids]
    return obj(name, position, rotation, scale,
               [renderer(mesh, color),
                {"class": "LinkedRenderer",
                 "fields": {"sources": [{"ref": i} for i in source_ids], "copyLook": copy_look}}])


def face(source_id, front, eye_y, eye_dx=0.1, mouth_y=None):
    """Eyes, a smile and cheeks that show while one of the head shapes does."""
    mouth_y = eye_y - 0.13 if mouth_y is None else mouth_y
    return [
        linked("EyeL", source_id, "sphere", DARK, (-eye_dx, eye_y, front), (0.085, 0.11, 0.05), copy_look=False),
        linked("EyeR", source_id, "sphere", DARK, (eye_dx, eye_y, front), (0.085, 0.11, 0.05), copy_look=False),
        linked("GlintL", source_id, "sphere", [1, 1, 1], (-eye_dx + 0.018, eye_y + 0.025, front + 0.02),
               (0.03, 0.03, 0.02), copy_look=False),
        linked("GlintR", source_id, "sphere", [1, 1, 1], (eye_dx + 0.018, eye_y + 0.025, front + 0.02),
               (0.03, 0.03, 0.02), copy_look=False),
        linked("Smile", source_id, "capsule", MOUTH, (0, mouth_y, front - 0.005), (0.035, 0.06, 0.03),
               rotation=(0, 0, 90), copy_look=False),
        linked("CheekL", source_id, "sphere", CHEEK, (-eye_dx - 0.07, mouth_y + 0.03, front - 0.015),
               (0.07, 0.045, 0.03), copy_look=False),
        linked("CheekR", source_id, "sphere", CHEEK, (eye_dx + 0.07, mouth_y + 0.03, front - 0.015),
               (0.07, 0.045, 0.03), copy_look=False),
    ]


def build_end_figures():
    """The still figure that stands in for the dude after a lost judgement, and the two pieces a
    won one shows. Returns (objects, Player fields)."""
    ids = {}

    def named(field, name, mesh, color, position, scale, rotation=None, active=None):
        oid = new_id()
        ids[field] = oid
        return obj(name, position, rotation, scale, [renderer(mesh, color)], oid=oid, active=active)

    def group(field, name, position, children, active=None):
        oid = new_id()
        ids[field] = oid
        return obj(name, position, children=children, oid=oid, active=active)

    def part(name, mesh, color, position, scale, rotation=None):
        return obj(name, position, rotation, scale, [renderer(mesh, color)])

    def still_face(front, eye_y, eye_dx=0.1):
        """The dude's eyes, smile and cheeks, still."""
        mouth_y = eye_y - 0.13
        return [
            part("EyeL", "sphere", DARK, (-eye_dx, eye_y, front), (0.085, 0.11, 0.05)),
            part("EyeR", "sphere", DARK, (eye_dx, eye_y, front), (0.085, 0.11, 0.05)),
            part("Smile", "capsule", MOUTH, (0, mouth_y, front - 0.005), (0.035, 0.06, 0.03), (0, 0, 90)),
            part("CheekL", "sphere", CHEEK, (-eye_dx - 0.07, mouth_y + 0.03, front - 0.015), (0.07, 0.045, 0.03)),
            part("CheekR", "sphere", CHEEK, (eye_dx + 0.07, mouth_y + 0.03, front - 0.015), (0.07, 0.045, 0.03)),
        ]

    # The figure's heads are the dude's own, with their hats, sitting on its neck (its top at 1.56); the
    # one the dude wore is shown (D, the starting head, when no head gate was taken).
    head_at = (0, 1.55, 0)
    heads = [
        group("a_head_ins", "HeadA", head_at, active=False, children=[
            part("Face", "sphere", SKIN, (0, 0.27, 0), (0.56, 0.54, 0.52)),
            part("Beanie", "sphere", [1.0, 0.55, 0.12], (0, 0.44, -0.02), (0.58, 0.36, 0.56)),
            part("Pompom", "sphere", [1.0, 0.85, 0.3], (0, 0.64, -0.02), (0.16, 0.16, 0.16))] + still_face(0.245, 0.29)),
        group("b_head_ins", "HeadB", head_at, active=False, children=[
            part("Face", "box", SKIN, (0, 0.25, 0), (0.5, 0.48, 0.46)),
            part("Hat", "cylinder", [0.15, 0.3, 0.85], (0, 0.64, 0), (0.38, 0.16, 0.38)),
            part("Brim", "cylinder", [0.1, 0.2, 0.6], (0, 0.5, 0), (0.62, 0.02, 0.62))] + still_face(0.245, 0.29)),
        group("c_head_ins", "HeadC", head_at, active=False, children=[
            part("Face", "cylinder", SKIN, (0, 0.26, 0), (0.5, 0.25, 0.5)),
            part("Crest", "box", [0.2, 0.8, 0.3], (0, 0.56, -0.02), (0.1, 0.22, 0.46), (-8, 0, 0))]
            + still_face(0.245, 0.29)),
        group("d_head_ins", "HeadD", head_at, active=False, children=[
            part("Face", "capsule", SKIN, (0, 0.27, 0), (0.46, 0.27, 0.44)),
            part("Hair", "sphere", HAIR, (0, 0.45, -0.03), (0.5, 0.26, 0.48)),
            part("Quiff", "sphere", HAIR, (0.06, 0.55, 0.12), (0.2, 0.12, 0.18), (0, 0, -20)),
            part("EarL", "sphere", SKIN, (-0.235, 0.28, 0), (0.07, 0.12, 0.08)),
            part("EarR", "sphere", SKIN, (0.235, 0.28, 0), (0.07, 0.12, 0.08))] + still_face(0.245, 0.29)),
    ]
    # Parts without a letter keep the dude's own untextured colours: shirt, trousers, skin.
    figure = group("Inst_Dude", "LoseFigure", (0, 0, 0), active=False, children=[
        named("hol_01_ins", "LegL", "capsule", PANTS, (-0.14, 0.4, 0), (0.2, 0.4, 0.2)),
        named("hol_02_ins", "LegR", "capsule", PANTS, (0.14, 0.4, 0), (0.2, 0.4, 0.2)),
        named("chen_ins", "Torso", "capsule", SHIRT, (0, 1.12, 0), (0.48, 0.34, 0.34)),
        # Arms hang and turn in a little: the figure slumps.
        named("gar_01_ins", "ArmL", "capsule", LIMB, (-0.34, 1.0, 0.02), (0.15, 0.3, 0.15), (0, 0, -12)),
        named("gar_02_ins", "ArmR", "capsule", LIMB, (0.34, 1.0, 0.02), (0.15, 0.3, 0.15), (0, 0, 12)),
        obj("Neck", (0, 1.5, 0), scale=(0.16, 0.06, 0.16), components=[renderer("cylinder", SKIN)]),
    ] + heads)
    # It turns to face the judging camera as that circles, so it is never seen side-on.
    figure["components"] = figure.get("components", []) + [{"class": "FaceCamera"}]
    gold = [1.0, 0.8, 0.15]
    crown = group("part_01", "WinCrown", (0, 2.15, 0), active=False, children=[
        obj("Band", scale=(0.42, 0.06, 0.42), components=[renderer("cylinder", gold)]),
        obj("PointF", (0, 0.1, 0.17), (45, 0, 0), (0.08, 0.08, 0.08), [renderer("box", gold)]),
        obj("PointB", (0, 0.1, -0.17), (45, 0, 0), (0.08, 0.08, 0.08), [renderer("box", gold)]),
        obj("PointL", (-0.17, 0.1, 0), (0, 0, 45), (0.08, 0.08, 0.08), [renderer("box", gold)]),
        obj("PointR", (0.17, 0.1, 0), (0, 0, 45), (0.08, 0.08, 0.08), [renderer("box", gold)]),
    ])
    halo = named("part_02", "WinGlow", "cylinder", [1.0, 0.92, 0.45], (0, 0.03, 0), (1.3, 0.02, 1.3),
                 active=False)
    return [figure, crown, halo], {field: {"ref": oid} for field, oid in ids.items()}


def build_dude():
    n = Named()
    anim_ids = {}

    def rig(name, controller, children, position=(0, 0, 0)):
        oid = new_id()
        anim_ids[controller] = oid
        return obj(name, position, components=[
            {"class": "Animator", "fields": {"controller": "anim/%s.json" % controller}}],
            children=children, oid=oid)

    # Heads: A round with an orange beanie, B square with a blue top hat, C a green-crested
    # drum, D (the starting head) an egg; none_head a bare stub. Every head but the stub smiles.
    heads = []
    a = n.piece("head_mesh_A_01", "HeadA", "sphere", SKIN, (0, 0.27, 0), (0.56, 0.54, 0.52))
    heads.append(a)
    heads.append(n.piece("head_mesh_A_02", "HeadA_Beanie", "sphere", [1.0, 0.55, 0.12], (0, 0.44, -0.02),
                         (0.58, 0.36, 0.56)))
    heads.append(linked("HeadA_Pompom", n.ids["head_mesh_A_02"], "sphere", [1.0, 0.85, 0.3],
                        (0, 0.64, -0.02), (0.16, 0.16, 0.16)))
    heads.append(n.piece("head_mesh_B_01", "HeadB", "box", SKIN, (0, 0.25, 0), (0.5, 0.48, 0.46)))
    heads.append(n.piece("head_mesh_B_02", "HeadB_Hat", "cylinder", [0.15, 0.3, 0.85], (0, 0.64, 0),
                         (0.38, 0.16, 0.38)))
    heads.append(linked("HeadB_Brim", n.ids["head_mesh_B_02"], "cylinder", [0.1, 0.2, 0.6],
                        (0, 0.5, 0), (0.62, 0.02, 0.62)))
    heads.append(n.piece("head_mesh_C_01", "HeadC", "cylinder", SKIN, (0, 0.26, 0), (0.5, 0.25, 0.5)))
    heads.append(n.piece("head_mesh_C_02", "HeadC_Crest", "box", [0.2, 0.8, 0.3], (0, 0.56, -0.02),
                         (0.1, 0.22, 0.46), rotation=(-8, 0, 0)))
    heads.append(n.piece("head_mesh_D_01", "HeadD", "capsule", SKIN, (0, 0.27, 0), (0.46, 0.27, 0.44)))
    d = n.ids["head_mesh_D_01"]
    heads += [
        linked("HeadD_Hair", d, "sphere", HAIR, (0, 0.45, -0.03), (0.5, 0.26, 0.48), copy_look=False),
        linked("HeadD_Quiff", d, "sphere", HAIR, (0.06, 0.55, 0.12), (0.2, 0.12, 0.18), rotation=(0, 0, -20),
               copy_look=False),
        linked("HeadD_EarL", d, "sphere", SKIN, (-0.235, 0.28, 0), (0.07, 0.12, 0.08), copy_look=False),
        linked("HeadD_EarR", d, "sphere", SKIN, (0.235, 0.28, 0), (0.07, 0.12, 0.08), copy_look=False),
    ]
    # One face for every head shape; the bare stub has none.
    heads += face([n.ids[f] for f in ("head_mesh_A_01", "head_mesh_B_01", "head_mesh_C_01",
                                      "head_mesh_D_01")], 0.245, 0.29)
    heads.append(n.piece("none_head", "NoHead", "sphere", SKIN, (0, 0.06, 0), (0.2, 0.14, 0.2)))

    # Hands: thin = slim capsules, fat = round balloons, muscle = boxy with a bulging biceps.
    def thin_arm(side, sx):
        field = "thin_hand_0%d" % (1 if side == "L" else 2)
        arm = n.piece(field, "ThinArm" + side, "capsule", LIMB, (0, -0.24, 0), (0.075, 0.24, 0.075))
        return obj("Shoulder" + side, (sx * 0.27, 0.47, 0), children=[
            arm, linked("ThinFist" + side, n.ids[field], "sphere", LIMB, (0, -0.5, 0), (0.12, 0.12, 0.12))])

    def fat_arm(side, sx):
        field = "fat_hand_0%d" % (1 if side == "L" else 2)
        arm = n.piece(field, "FatArm" + side, "sphere", LIMB, (sx * 0.02, -0.24, 0), (0.24, 0.52, 0.24))
        return obj("Shoulder" + side, (sx * 0.31, 0.45, 0), children=[
            arm, linked("FatFist" + side, n.ids[field], "sphere", LIMB, (sx * 0.02, -0.52, 0), (0.2, 0.2, 0.2))])

    def muscle_arm(side, sx):
        field = "muscle_hand_0%d" % (1 if side == "L" else 2)
        arm = n.piece(field, "MuscleArm" + side, "box", LIMB, (0, -0.27, 0), (0.15, 0.5, 0.15))
        return obj("Shoulder" + side, (sx * 0.33, 0.47, 0), children=[
            arm,
            linked("Biceps" + side, n.ids[field], "sphere", LIMB, (0, -0.14, 0.03), (0.24, 0.3, 0.24)),
            linked("Delt" + side, n.ids[field], "sphere", LIMB, (0, 0.0, 0), (0.22, 0.18, 0.22)),
            linked("MuscleFist" + side, n.ids[field], "box", LIMB, (0, -0.55, 0.01), (0.19, 0.17, 0.19))])

    # Legs: _01 the thigh (kept by a saw), _02 the shin (cut off), shoes follow the shin.
    def thin_leg(side, sx, named):
        if named:
            thigh = n.piece("thin_leg_01", "ThinThigh" + side, "capsule", LIMB, (0, -0.2, 0), (0.085, 0.2, 0.085))
            shin = n.piece("thin_leg_02", "ThinShin" + side, "capsule", LIMB, (0, -0.19, 0), (0.075, 0.2, 0.075))
        else:
            thigh = linked("ThinThigh" + side, n.ids["thin_leg_01"], "capsule", LIMB, (0, -0.2, 0), (0.085, 0.2, 0.085))
            shin = linked("ThinShin" + side, n.ids["thin_leg_02"], "capsule", LIMB, (0, -0.19, 0), (0.075, 0.2, 0.075))
        shoe = linked("ThinShoe" + side, n.ids["thin_leg_02"], "sphere", SHOE, (0, -0.37, 0.05), (0.13, 0.09, 0.24),
                      copy_look=False)
        return obj("ThinLeg" + side, (sx * 0.11, 0, 0), children=[
            thigh, obj("Knee" + side, (0, -0.38, 0), children=[shin, shoe])])

    def fat_leg(side, sx, named):
        if named:
            thigh = n.piece("fat_leg_01", "FatThigh" + side, "sphere", LIMB, (0, -0.18, 0), (0.27, 0.44, 0.27))
            shin = n.piece("fat_leg_02", "FatShin" + side, "sphere", LIMB, (0, -0.18, 0), (0.22, 0.42, 0.22))
        else:
            thigh = linked("FatThigh" + side, n.ids["fat_leg_01"], "sphere", LIMB, (0, -0.18, 0), (0.27, 0.44, 0.27))
            shin = linked("FatShin" + side, n.ids["fat_leg_02"], "sphere", LIMB, (0, -0.18, 0), (0.22, 0.42, 0.22))
        shoe = linked("FatShoe" + side, n.ids["fat_leg_02"], "sphere", SHOE, (0, -0.37, 0.05), (0.22, 0.11, 0.3),
                      copy_look=False)
        # The fat thighs are sculptable meshes (the sculpt keeps its own settings).
        thigh["components"].append({"class": "Fat_Leg"})
        return obj("Leg" + side, (sx * 0.14, 0, 0), children=[
            thigh, obj("Knee", (0, -0.38, 0), children=[shin, shoe])])

    def muscle_leg(side, sx, named):
        if named:
            thigh = n.piece("muscle_leg_01", "MuscleThigh" + side, "box", LIMB, (0, -0.19, 0), (0.2, 0.4, 0.22))
            shin = n.piece("muscle_leg_02", "MuscleShin" + side, "box", LIMB, (0, -0.19, 0), (0.15, 0.38, 0.17))
        else:
            thigh = linked("MuscleThigh" + side, n.ids["muscle_leg_01"], "box", LIMB, (0, -0.19, 0), (0.2, 0.4, 0.22))
            shin = linked("MuscleShin" + side, n.ids["muscle_leg_02"], "box", LIMB, (0, -0.19, 0), (0.15, 0.38, 0.17))
        calf = linked("Calf" + side, n.ids["muscle_leg_02"], "sphere", LIMB, (0, -0.12, -0.03), (0.19, 0.24, 0.2))
        boot = linked("Boot" + side, n.ids["muscle_leg_02"], "box", SHOE, (0, -0.37, 0.05), (0.19, 0.1, 0.3),
                      copy_look=False)
        return obj("Leg" + side, (sx * 0.14, 0, 0), children=[
            thigh, obj("Knee", (0, -0.38, 0), children=[shin, calf, boot])])

    torso = n.piece("Body_rend_01", "Torso", "capsule", SHIRT, (0, 0.27, 0), (0.46, 0.27, 0.33))
    belly = n.piece("Body_rend_Fat", "Belly", "sphere", SHIRT, (0, 0.17, 0.06), (0.42, 0.36, 0.32))
    shorts = n.piece("Body_rend_02", "Shorts", "cylinder", PANTS, (0, 0.02, 0), (0.44, 0.09, 0.32))

    head = obj("Head", (0, 0.04, 0), children=heads)
    spine = obj("Spine", (0, 0.08, 0), children=[
        torso, belly,
        obj("Neck", (0, 0.5, 0), children=[
            obj("NeckPiece", (0, 0.02, 0), scale=(0.16, 0.06, 0.16), components=[renderer("cylinder", SKIN)]),
            head]),
        thin_arm("L", -1), thin_arm("R", 1),
        rig("FatHands", "fat_hand_animator", [fat_arm("L", -1), fat_arm("R", 1)]),
        rig("MuscleHands", "muscle_hand_animator", [muscle_arm("L", -1), muscle_arm("R", 1)]),
    ])
    fat_seat = n.piece("fat_leg_03", "FatSeat", "sphere", [0.3, 0.32, 0.4], (0, 0.0, -0.02), (0.52, 0.3, 0.38))
    hips = obj("Hips", (0, 0.78, 0), children=[
        shorts, spine,
        thin_leg("L", -1, True), thin_leg("R", 1, False),
        rig("FatLegs", "fat_feet_animator", [fat_seat, fat_leg("L", -1, True), fat_leg("R", 1, False)]),
        rig("MuscleLegs", "muscle_feet_animator", [muscle_leg("L", -1, True), muscle_leg("R", 1, False)]),
    ])
    body_rig = rig("Body", "thin_feet_body_animator", [hips])

    points = {}

    def point(field, name, position):
        oid = new_id()
        points[field] = oid
        return obj(name, position, oid=oid)

    attach = [
        point("head_position", "HeadPosition", (0, 1.75, 0)),
        point("hand_position_01", "HandPosition01", (-0.4, 1.05, 0)),
        point("hand_position_02", "HandPosition02", (0.4, 1.05, 0)),
        point("Part_Pos", "PartPos", (0, 0.5, 0.35)),
        point("Rag_Leg_Pos", "RagLegPos", (0, 0.45, -0.9)),
        point("Gar_Tas_Pos", "GarTasPos", (0, 1.1, -0.9)),
    ]

    end_figures, end_fields = build_end_figures()

    # The starting look: head D, thin hands, thin legs; the other pieces wait for the gates.
    shown_at_start = {"head_mesh_D_01", "thin_hand_01", "thin_hand_02", "thin_leg_01", "thin_leg_02",
                      "Body_rend_01", "Body_rend_02", "Body_rend_Fat"}

    def mark_hidden(o):
        for c in o.get("components", []):
            if c["class"] == "MeshRenderer":
                for field, oid in n.ids.items():
                    if o.get("id") == oid and field not in shown_at_start:
                        c["enabled"] = False
        for child in o.get("children", []):
            mark_hidden(child)

    mark_hidden(body_rig)

    fields = {
        "thin_feet_body_animator": {"ref": anim_ids["thin_feet_body_animator"]},
        "fat_feet_animator": {"ref": anim_ids["fat_feet_animator"]},
        "muscle_feet_animator": {"ref": anim_ids["muscle_feet_animator"]},
        "fat_hand_animator": {"ref": anim_ids["fat_hand_animator"]},
        "muscle_hand_animator": {"ref": anim_ids["muscle_hand_animator"]},
        "jump_force": 600,
        "head_d": True,
        "A_texture": "gen:letter_A",
        "B_texture": "gen:letter_B",
        "C_texture": "gen:letter_C",
        "Part": {"template": "templates/dude/cut_effect.json"},
        "Rag_Leg": {"template": "templates/dude/rag_leg.json"},
        "Gar_Tas": {"template": "templates/dude/gar_tas.json"},
        "part_right": {"template": "templates/dude/part_right.json"},
        "part_wrong": {"template": "templates/dude/part_wrong.json"},
    }
    for field, oid in points.items():
        fields[field] = {"ref": oid}
    for field, oid in sorted(n.ids.items()):
        fields[field] = {"ref": oid}
    fields.update(end_fields)

    root = obj("Dude", tag="Player", components=[
        {"class": "Rigidbody", "fields": {"mass": 1, "useGravity": False, "freezeRotation": True}},
        {"class": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}},
        {"class": "Player", "fields": fields},
        # What the camera keeps in view: the legs, the chest and its sides, and the head.
        {"class": "SightTarget", "fields": {"points": [[0, 0.5, 0], [0, 1.1, 0], [-0.3, 1.1, 0], [0.3, 1.1, 0],
                                                       [0, 1.75, 0]]}},
    ], children=[obj("Model", children=[body_rig])] + attach + end_figures)
    return {"object": root}


# ---------------------------------------------------------------------------------------------
# Spawned pieces.

def build_rag_leg():
    s1, s2 = 1, 2
    legs = [
        obj("ShinL", (-0.11, 0, 0), components=[renderer("capsule", LIMB)], scale=(0.08, 0.2, 0.08), oid=s1),
        obj("ShinR", (0.11, 0, 0), components=[renderer("capsule", LIMB)], scale=(0.08, 0.2, 0.08), oid=s2),
        obj("ShoeL", (-0.11, -0.19, 0.05), components=[renderer("sphere", SHOE)], scale=(0.13, 0.09, 0.24)),
        obj("ShoeR", (0.11, -0.19, 0.05), components=[renderer("sphere", SHOE)], scale=(0.13, 0.09, 0.24)),
    ]
    return {"object": obj("RagLeg", rotation=(0, 0, 8), components=[
        {"class": "Ragdoll_Leg", "fields": {"skin_01": {"ref": s1}, "skin_02": {"ref": s2}}},
        {"class": "Rigidbody", "fields": {"mass": 0.5}},
        {"class": "BoxCollider", "fields": {"center": [0, -0.02, 0.02], "size": [0.4, 0.46, 0.3]}},
    ], children=legs)}


def build_gar_tas():
    s1, s2 = 1, 2
    arms = [
        obj("ArmL", (-0.3, 0, 0), components=[renderer("capsule", LIMB)], scale=(0.075, 0.24, 0.075), oid=s1,
            children=[obj("FistL", (0, -1.05, 0), scale=(1.6, 0.5, 1.6), components=[renderer("sphere", LIMB)])]),
        obj("ArmR", (0.3, 0, 0), components=[renderer("capsule", LIMB)], scale=(0.075, 0.24, 0.075), oid=s2,
            children=[obj("FistR", (0, -1.05, 0), scale=(1.6, 0.5, 1.6), components=[renderer("sphere", LIMB)])]),
    ]
    return {"object": obj("GarTas", components=[
        {"class": "Gar_Rag", "fields": {"skin_01": {"ref": s1}, "skin_02": {"ref": s2},
                                        "rotate_speed": 9, "x": True, "Duration": 1.6}},
    ], children=arms)}


def build_burst(name, colors, count=8, radius=0.08):
    """Small pieces around the centre that the burst animation flings out and shrinks."""
    pieces = []
    for i in range(count):
        pieces.append(obj("P%d" % i, scale=(radius * 2, radius * 2, radius * 2),
                          components=[renderer("sphere" if i % 2 else "box", colors[i % len(colors)])]))
    # The pieces fly round the dude's body: drawn see-through while they are in the camera's way.
    return {"object": obj(name, components=[
        {"class": "Animator", "fields": {"controller": "anim/dude_burst.json"}},
        {"class": "SeeThrough"}], children=pieces)}


def burst_controller(count=8):
    import math
    tracks = []
    for i in range(count):
        ang = 2 * math.pi * i / count
        out = [round(0.9 * math.cos(ang), 3), round(0.5 + 0.35 * math.sin(ang * 2) + 0.4, 3),
               round(0.9 * math.sin(ang), 3)]
        tracks.append({"path": "P%d" % i, "property": "localPosition",
                       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": out}]})
        tracks.append({"path": "P%d" % i, "property": "localScale",
                       "keys": [{"time": 0, "value": [0.25, 0.25, 0.25]}, {"time": 0.15, "value": [0.22, 0.22, 0.22]},
                                {"time": 0.55, "value": [0, 0, 0]}]})
        tracks.append({"path": "P%d" % i, "property": "active",
                       "keys": [{"time": 0, "value": True}, {"time": 0.6, "value": False}]})
    return {"states": [{"name": "burst", "clip": {"length": 0.6, "tracks": tracks}}]}


# ---------------------------------------------------------------------------------------------
# The dude's controllers.

PARAMETERS = [
    {"name": "start", "type": "bool"},
    {"name": "stand", "type": "bool", "default": True},
    {"name": "air", "type": "bool"},
    {"name": "hang", "type": "trigger"},
    {"name": "hang_stop", "type": "bool"},
    {"name": "crawl", "type": "bool"},
    {"name": "die", "type": "bool"},
    {"name": "happy", "type": "trigger"},
    {"name": "sad", "type": "trigger"},
    {"name": "zagwar", "type": "bool"},
    {"name": "stand_crawl", "type": "bool"},
]

# Each rig's joints, by role: where they sit below the rig's animator.
RIGS = {
    "thin_feet_body_animator": {
        "hips": "Hips", "spine": "Hips/Spine", "head": "Hips/Spine/Neck/Head",
        "armL": "Hips/Spine/ShoulderL", "armR": "Hips/Spine/ShoulderR",
        "legL": "Hips/ThinLegL", "kneeL": "Hips/ThinLegL/KneeL",
        "legR": "Hips/ThinLegR", "kneeR": "Hips/ThinLegR/KneeR",
    },
    "fat_feet_animator": {"legL": "LegL", "kneeL": "LegL/Knee", "legR": "LegR", "kneeR": "LegR/Knee"},
    "muscle_feet_animator": {"legL": "LegL", "kneeL": "LegL/Knee", "legR": "LegR", "kneeR": "LegR/Knee"},
    "fat_hand_animator": {"armL": "ShoulderL", "armR": "ShoulderR"},
    "muscle_hand_animator": {"armL": "ShoulderL", "armR": "ShoulderR"},
}

HIP_Y = 0.78


def run_cycle(length, arms=True, bob=0.08, lean=18, arm_pose=None, head=None):
    """Legs in a running stride over `length` seconds; arms swing against the legs."""
    t = [0, length * 0.25, length * 0.5, length * 0.75, length]
    legL = [-58, -5, 45, 5, -58]
    kneeL = [25, 20, 95, 70, 25]
    legR = [45, 5, -58, -5, 45]
    kneeR = [95, 70, 25, 20, 95]
    pose = {
        "legL": [(t[i], (legL[i], 0, 0)) for i in range(5)],
        "kneeL": [(t[i], (kneeL[i], 0, 0)) for i in range(5)],
        "legR": [(t[i], (legR[i], 0, 0)) for i in range(5)],
        "kneeR": [(t[i], (kneeR[i], 0, 0)) for i in range(5)],
        "hipsPos": [(t[0], (0, HIP_Y, 0)), (t[1], (0, HIP_Y + bob, 0)), (t[2], (0, HIP_Y, 0)),
                    (t[3], (0, HIP_Y + bob, 0)), (t[4], (0, HIP_Y, 0))],
        "hips": [(0, (0, 0, 0))],
        "spine": [(0, (lean, 0, 0))],
        "head": head or [(0, (-lean * 0.6, 0, 0))],
    }
    if arm_pose:
        pose["armL"], pose["armR"] = arm_pose
    elif arms:
        pose["armL"] = [(t[i], (-legL[i] * 1.1 - 10, 0, -12)) for i in range(5)]
        pose["armR"] = [(t[i], (-legR[i] * 1.1 - 10, 0, 12)) for i in range(5)]
    return pose


def still(**joints):
    return {k: [(0, v)] for k, v in joints.items()}


def clip_for(pose, rig, length):
    tracks = []
    for role, keys in pose.items():
        prop = "localRotation"
        joint = role
        if role == "hipsPos":
            prop, joint = "localPosition", "hips"
        if joint not in RIGS[rig]:
            continue
        tracks.append({"path": RIGS[rig][joint], "property": prop,
                       "keys": [{"time": round(t, 4), "value": [round(x, 4) for x in v]} for t, v in keys]})
    return {"length": length, "tracks": tracks}


def poses():
    """Every state: (length, loop, pose, behaviours)."""
    p = {}
    p["stand"] = (2.0, True, {
        "hipsPos": [(0, (0, HIP_Y, 0)), (1.0, (0, HIP_Y - 0.012, 0)), (2.0, (0, HIP_Y, 0))],
        "hips": [(0, (0, 0, 0))], "spine": [(0, (0, 0, 0))],
        "head": [(0, (0, -6, 0)), (1.0, (-4, 6, 0)), (2.0, (0, -6, 0))],
        "armL": [(0, (0, 0, -6)), (1.0, (4, 0, -10)), (2.0, (0, 0, -6))],
        "armR": [(0, (0, 0, 6)), (1.0, (4, 0, 10)), (2.0, (0, 0, 6))],
        "legL": [(0, (0, 0, 0))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (0, 0, 0))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    p["run"] = (0.6, True, run_cycle(0.6), [])
    p["air"] = (0.4, True, {
        "hipsPos": [(0, (0, HIP_Y, 0))], "hips": [(0, (-8, 0, 0))], "spine": [(0, (5, 0, 0))],
        "head": [(0, (-10, 0, 0))],
        "armL": [(0, (-30, 0, -70)), (0.2, (-40, 0, -80)), (0.4, (-30, 0, -70))],
        "armR": [(0, (-30, 0, 70)), (0.2, (-40, 0, 80)), (0.4, (-30, 0, 70))],
        "legL": [(0, (-60, 0, 0))], "kneeL": [(0, (85, 0, 0))],
        "legR": [(0, (15, 0, 0))], "kneeR": [(0, (60, 0, 0))],
    }, [])
    p["hang"] = (0.5, False, {
        "hipsPos": [(0, (0, HIP_Y, 0))], "hips": [(0, (0, 0, 0))], "spine": [(0, (0, 0, 0))],
        "head": [(0, (0, 0, 0)), (0.5, (-15, 0, 0))],
        "armL": [(0, (-60, 0, -20)), (0.5, (-175, 0, -15))],
        "armR": [(0, (-60, 0, 20)), (0.5, (-175, 0, 15))],
        "legL": [(0, (0, 0, 0)), (0.5, (-20, 0, 0))], "kneeL": [(0, (0, 0, 0)), (0.5, (40, 0, 0))],
        "legR": [(0, (0, 0, 0)), (0.5, (-20, 0, 0))], "kneeR": [(0, (0, 0, 0)), (0.5, (40, 0, 0))],
    }, ["Stand_Hang_Behaviour"])
    p["hanging"] = (1.0, True, {
        "hipsPos": [(0, (0, HIP_Y, 0))], "hips": [(0, (0, 0, 0))], "spine": [(0, (0, 0, 0))],
        "head": [(0, (-15, 0, 0))],
        "armL": [(0, (-175, 0, -15))], "armR": [(0, (-175, 0, 15))],
        "legL": [(0, (-30, 0, 0)), (0.5, (10, 0, 0)), (1.0, (-30, 0, 0))],
        "kneeL": [(0, (50, 0, 0)), (0.5, (20, 0, 0)), (1.0, (50, 0, 0))],
        "legR": [(0, (10, 0, 0)), (0.5, (-30, 0, 0)), (1.0, (10, 0, 0))],
        "kneeR": [(0, (20, 0, 0)), (0.5, (50, 0, 0)), (1.0, (20, 0, 0))],
    }, [])
    crawl_y = 0.3
    p["crawl"] = (0.8, True, {
        "hipsPos": [(0, (0, crawl_y, 0)), (0.2, (0, crawl_y + 0.05, 0)), (0.4, (0, crawl_y, 0)),
                    (0.6, (0, crawl_y + 0.05, 0)), (0.8, (0, crawl_y, 0))],
        "hips": [(0, (80, -10, -14)), (0.4, (80, 10, 14)), (0.8, (80, -10, -14))],
        "spine": [(0, (0, 8, 0)), (0.4, (0, -8, 0)), (0.8, (0, 8, 0))],
        "head": [(0, (-72, 0, 10)), (0.4, (-72, 0, -10)), (0.8, (-72, 0, 10))],
        "armL": [(0, (-160, 0, -45)), (0.4, (-70, 0, -30)), (0.8, (-160, 0, -45))],
        "armR": [(0, (-70, 0, 30)), (0.4, (-160, 0, 45)), (0.8, (-70, 0, 30))],
        "legL": [(0, (25, 0, -10)), (0.4, (5, 0, -20)), (0.8, (25, 0, -10))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (5, 0, 20)), (0.4, (25, 0, 10)), (0.8, (5, 0, 20))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    p["crawl_idle"] = (1.6, True, {
        "hipsPos": [(0, (0, crawl_y, 0)), (0.8, (0, crawl_y + 0.015, 0)), (1.6, (0, crawl_y, 0))],
        "hips": [(0, (80, 0, 0))], "spine": [(0, (0, 0, 0))],
        "head": [(0, (-72, -10, 0)), (0.8, (-72, 10, 0)), (1.6, (-72, -10, 0))],
        "armL": [(0, (-110, 0, -35))], "armR": [(0, (-110, 0, 35))],
        "legL": [(0, (20, 0, 0))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (20, 0, 0))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    p["die"] = (0.9, False, {
        "hipsPos": [(0, (0, HIP_Y, 0)), (0.35, (0, 0.55, 0)), (0.7, (0, 0.22, 0)), (0.8, (0, 0.26, 0)),
                    (0.9, (0, 0.22, 0))],
        "hips": [(0, (0, 0, 0)), (0.7, (-88, 0, 12)), (0.9, (-84, 0, 12))],
        "spine": [(0, (0, 0, 0)), (0.7, (-5, 0, 0))],
        "head": [(0, (0, 0, 0)), (0.7, (-20, 30, 0))],
        "armL": [(0, (-20, 0, -40)), (0.5, (-90, 0, -95)), (0.9, (-150, 0, -80))],
        "armR": [(0, (-20, 0, 40)), (0.5, (-90, 0, 95)), (0.9, (-150, 0, 80))],
        "legL": [(0, (0, 0, 0)), (0.6, (-50, 0, -15)), (0.9, (-20, 0, -12))],
        "kneeL": [(0, (0, 0, 0)), (0.9, (10, 0, 0))],
        "legR": [(0, (0, 0, 0)), (0.6, (-35, 0, 15)), (0.9, (-10, 0, 12))],
        "kneeR": [(0, (0, 0, 0)), (0.9, (25, 0, 0))],
    }, [])
    cheer = ([(0, (-20, 0, -150)), (0.3, (-10, 0, -165)), (0.6, (-20, 0, -150))],
             [(0, (-20, 0, 150)), (0.3, (-10, 0, 165)), (0.6, (-20, 0, 150))])
    p["happy"] = (0.6, False, run_cycle(0.6, arm_pose=cheer, bob=0.16, lean=0,
                                        head=[(0, (-15, 0, 0))]), [])
    droop = ([(0, (-15, 0, -4)), (0.3, (-5, 0, -4)), (0.6, (-15, 0, -4))],
             [(0, (-15, 0, 4)), (0.3, (-5, 0, 4)), (0.6, (-15, 0, 4))])
    p["sad"] = (0.6, False, run_cycle(0.6, arm_pose=droop, bob=0.03, lean=24,
                                      head=[(0, (30, 0, 0)), (0.3, (30, -10, 0)), (0.6, (30, 0, 0))]), [])
    p["crawl_happy"] = (0.6, False, {
        "hipsPos": [(0, (0, crawl_y, 0)), (0.3, (0, crawl_y + 0.12, 0)), (0.6, (0, crawl_y, 0))],
        "hips": [(0, (20, 0, 0))], "spine": [(0, (-10, 0, 0))], "head": [(0, (-10, 0, 0))],
        "armL": cheer[0], "armR": cheer[1],
        "legL": [(0, (-60, 0, 0))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (-60, 0, 0))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    p["crawl_sad"] = (0.6, False, {
        "hipsPos": [(0, (0, crawl_y, 0))],
        "hips": [(0, (80, 0, 0))], "spine": [(0, (10, 0, 0))],
        "head": [(0, (-40, 0, 0)), (0.3, (-40, -12, 0)), (0.6, (-40, 0, 0))],
        "armL": [(0, (-70, 0, -6))], "armR": [(0, (-70, 0, 6))],
        "legL": [(0, (20, 0, 0))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (20, 0, 0))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    p["zagwar"] = (1.2, True, {
        "hipsPos": [(0, (0, HIP_Y - 0.05, 0)), (0.6, (0, HIP_Y - 0.09, 0)), (1.2, (0, HIP_Y - 0.05, 0))],
        "hips": [(0, (0, 0, 0))], "spine": [(0, (-4, 0, 0)), (0.6, (-4, 15, 0)), (1.2, (-4, 0, 0))],
        "head": [(0, (-8, 0, 0))],
        "armL": [(0, (-15, 0, -120)), (0.6, (-35, 0, -140)), (1.2, (-15, 0, -120))],
        "armR": [(0, (-15, 0, 120)), (0.6, (-35, 0, 140)), (1.2, (-15, 0, 120))],
        "legL": [(0, (-10, 0, -12))], "kneeL": [(0, (20, 0, 0))],
        "legR": [(0, (-10, 0, 12))], "kneeR": [(0, (20, 0, 0))],
    }, [])
    p["stand_crawl"] = (1.2, True, {
        "hipsPos": [(0, (0, crawl_y, 0))],
        "hips": [(0, (0, 0, 0))], "spine": [(0, (0, 0, 0)), (0.6, (0, -12, 0)), (1.2, (0, 0, 0))],
        "head": [(0, (-8, 0, 0))],
        "armL": [(0, (-20, 0, -140)), (0.6, (-20, 0, -110)), (1.2, (-20, 0, -140))],
        "armR": [(0, (-20, 0, 140)), (0.6, (-20, 0, 110)), (1.2, (-20, 0, 140))],
        "legL": [(0, (-80, 0, -10))], "kneeL": [(0, (0, 0, 0))],
        "legR": [(0, (-80, 0, 10))], "kneeR": [(0, (0, 0, 0))],
    }, [])
    return p


def cond(param, mode="if"):
    return {"param": param, "mode": mode}


def transitions():
    t = []

    def go(a, b, *conds, exit_time=None):
        tr = {"from": a, "to": b, "conditions": list(conds)}
        if exit_time is not None:
            tr["hasExitTime"] = True
            tr["exitTime"] = exit_time
        t.append(tr)

    for s in ("stand", "run"):
        go(s, "crawl", cond("crawl"), cond("stand", "ifNot"))
        go(s, "crawl_idle", cond("crawl"))
        go(s, "happy", cond("happy"))
        go(s, "sad", cond("sad"))
        go(s, "air", cond("air"))
    go("stand", "run", cond("start"), cond("stand", "ifNot"))
    go("run", "stand", cond("stand"))
    go("air", "crawl", cond("crawl"))
    go("air", "stand", cond("air", "ifNot"), cond("stand"))
    go("air", "run", cond("air", "ifNot"))
    go("hang", "hanging", exit_time=1.0)
    go("hanging", "air", cond("hang_stop"), cond("air"))
    go("hanging", "run", cond("hang_stop"))
    for s in ("crawl", "crawl_idle"):
        go(s, "run", cond("crawl", "ifNot"), cond("stand", "ifNot"))
        go(s, "stand", cond("crawl", "ifNot"))
        go(s, "crawl_happy", cond("happy"))
        go(s, "crawl_sad", cond("sad"))
    go("crawl", "crawl_idle", cond("stand"))
    go("crawl_idle", "crawl", cond("stand", "ifNot"))
    for s in ("happy", "sad", "crawl_happy", "crawl_sad"):
        go(s, "crawl_idle", cond("crawl"), cond("stand"), exit_time=1.0)
        go(s, "crawl", cond("crawl"), exit_time=1.0)
        go(s, "stand", cond("stand"), exit_time=1.0)
        go(s, "run", exit_time=1.0)
    return t


def any_state():
    return [
        {"to": "die", "conditions": [cond("die")]},
        {"to": "stand_crawl", "conditions": [cond("stand_crawl"), cond("die", "ifNot")]},
        {"to": "zagwar", "conditions": [cond("zagwar"), cond("stand_crawl", "ifNot"), cond("die", "ifNot")]},
        {"to": "hang", "conditions": [cond("hang"), cond("die", "ifNot"), cond("zagwar", "ifNot"),
                                      cond("stand_crawl", "ifNot")]},
    ]


def controller(rig):
    states = []
    for name, (length, loop, pose, behaviours) in poses().items():
        s = {"name": name, "clip": clip_for(pose, rig, length), "loop": loop}
        if behaviours:
            s["behaviours"] = behaviours
        states.append(s)
    return {"parameters": PARAMETERS, "defaultState": "stand", "states": states,
            "transitions": transitions(), "anyStateTransitions": any_state()}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    write("templates/dude.json", build_dude())
    write("templates/dude/rag_leg.json", build_rag_leg())
    write("templates/dude/gar_tas.json", build_gar_tas())
    write("templates/dude/cut_effect.json",
          build_burst("CutEffect", [[1.0, 0.85, 0.2], [1.0, 0.45, 0.1], [1.0, 1.0, 0.9]]))
    write("templates/dude/part_right.json",
          build_burst("PartRight", [[0.3, 0.9, 0.35], [0.7, 1.0, 0.5], [1.0, 1.0, 0.8]]))
    write("templates/dude/part_wrong.json",
          build_burst("PartWrong", [[0.95, 0.2, 0.2], [0.6, 0.1, 0.15], [1.0, 0.6, 0.5]]))
    write("anim/dude_burst.json", burst_controller())
    for rig in RIGS:
        write("anim/%s.json" % rig, controller(rig))


if __name__ == "__main__":
    main()
