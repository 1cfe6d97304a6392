#!/usr/bin/env python3
"""Lays out the demonstration's story as keyframes: writes data/scenes/story.txt.

A small deterministic simulation of the scenes that the script plays, run by hand (never by the
build) whenever the story changes; `shapes build` then turns story.txt into "shapes.tex", and
`shapes check` tells whether the result keeps every rule of the player.

Two worlds, both inside the beaker (walls x = 50 and 550, water line y = 175, bottom y = 320):

  Scenes 1 to 31, the whole beaker. 1-6: 29 water molecules in thermal motion, each wandering
  round a place of its own and turning. 7-13: a small crystal of six ions (Na+ Cl- Na+ over
  Cl- Na+ Cl-) falls from above the water line and sinks to the bottom. 14-20: seven waters
  crowd round the crystal and bob along its surface, oxygen towards each Na+, hydrogens towards
  each Cl-. 20-31: one ion after another is pulled out, gathers a shell of waters (4 round Na+,
  5 round Cl-) and is carried off into the solution, until the crystal is gone.

  Scenes 32 to 57, a closer look at a larger crystal (12 ions) at the bottom, with the
  thermometer beside the beaker. 32-38: two corner ions are pulled out and diffuse away while
  the temperature falls (energy taken up); 39-45: they bind waters into their shells while it
  rises (energy given off); 46-51 and 52-57: the same for the next two ions. Each fall is a
  step larger than the rise after it: dissolving sodium chloride takes up a little more energy
  than it gives off (about +3.9 kJ/mol).

Waters move towards where the story wants them; a relaxation step then pushes apart any two
that would touch, so that no two sprites drawn by XOR overlap. Positions are written as
keyframes where a straight line between two keyframes would not reproduce them; shells are
written relative to their ion ("na1@45"), so they travel with it.
"""

import math
import random

import story_script
from story_script import keyframes, lerp, pixel, write_actor

PIXEL_ASPECT = (3 / 350) / (4 / 640)  # a pixel of the 640 x 350 screen at 4:3 is this much taller
SODIUM_SHELL = 14  # pixels across from an ion's centre to a shell water's oxygen
CHLORIDE_SHELL = 21
# Half-sizes (pixels across, rows down) of the ellipse that each kind keeps clear round itself.
CLEARANCE = {'water': (9.5, 7.5), 'chloride': (13.5, 10.0), 'sodium': (7.5, 5.5)}
SHELL_SLOTS = {'sodium': [45, 135, 225, 315], 'chloride': [270, 342, 54, 126, 198]}
COMPASS = 'e se s sw w nw n ne'.split()
WATER_BOUNDS = (62, 186, 538, 300)  # where a water's oxygen may stand: inside the water

# The thermometer beside the beaker and the heights of its liquid column, scene by scene.
THERMOMETER = (588, 198)
LEVELS = [(32, [70, 62, 54, 46, 38, 30, 22]), (39, [22, 22, 30, 38, 46, 54, 62]),
          (46, [62, 54, 46, 38, 30, 22]), (52, [22, 22, 30, 38, 46, 54])]


def smooth(t):
    """0 to 1, slow at both ends."""
    return (1 - math.cos(math.pi * t)) / 2


def shell_position(centre, kind, angle):
    """Where a shell water of an ion of `kind` at `centre` stands, `angle` degrees clockwise."""
    distance = SODIUM_SHELL if kind == 'sodium' else CHLORIDE_SHELL
    a = math.radians(angle)
    return (centre[0] + distance * math.cos(a), centre[1] + distance * math.sin(a) / PIXEL_ASPECT)


class Water:
    def __init__(self, name, home, rng, jitter_scenes, reach):
        self.name = name
        self.kind = 'water'
        self.home = home
        self.jitter = {s: (rng.uniform(-reach[0], reach[0]), rng.uniform(-reach[1], reach[1]))
                       for s in jitter_scenes}
        self.turns = {}  # scene -> a turn of its own for that scene's keyframe
        self.pos = {}    # scene -> (x, y)
        self.state = {}  # scene -> ('free',) | ('site', ion) | ('shell', ion, angle)

    def wander(self, scene):
        """Its own place plus a slow random drift."""
        keys = sorted(self.jitter)
        for a, b in zip(keys, keys[1:]):
            if a <= scene <= b:
                offset = lerp(self.jitter[a], self.jitter[b], (scene - a) / (b - a))
                return (self.home[0] + offset[0], self.home[1] + offset[1])
        raise ValueError(f'{self.name}: no drift for scene {scene}')


def relax(movers, fixed, scene):
    """Pushes the movers' positions in `scene` apart from each other and from `fixed`."""
    x0, y0, x1, y1 = WATER_BOUNDS
    for _ in range(60):
        moved = False
        for water in movers:
            p = water.pos[scene]
            others = fixed + [(o.pos[scene], o.kind) for o in movers if o is not water]
            for q, kind in others:
                rx = CLEARANCE['water'][0] + CLEARANCE[kind][0]
                ry = CLEARANCE['water'][1] + CLEARANCE[kind][1]
                dx, dy = (q[0] - p[0]) / rx, (q[1] - p[1]) / ry
                d2 = dx * dx + dy * dy
                if d2 < 1.0:
                    if d2 == 0:
                        dx, dy, d2 = 1.0, 0.0, 1e-4
                    d = math.sqrt(d2)
                    push = 1.02 - d
                    p = (p[0] - dx / d * push * rx * 0.5, p[1] - dy / d * push * ry * 0.5)
                    moved = True
            water.pos[scene] = (min(max(p[0], x0), x1), min(max(p[1], y0), y1))
        if not moved:
            return


def nearest(waters, target, scene):
    return min(waters, key=lambda w: (w.pos[scene][0] - target[0]) ** 2 +
               (w.pos[scene][1] - target[1]) ** 2)


# ---------------------------------------------------------------------------------------------
# Scenes 1 to 31: the whole beaker.
# ---------------------------------------------------------------------------------------------
CRYSTAL_PATH = {7: (300, 80), 8: (300, 122), 9: (300, 168), 10: (300, 210), 11: (300, 245),
                12: (300, 272), 13: (300, 290)}
CRYSTAL_REST = (300, 290)
SMALL_CRYSTAL = {'na1': ('sodium', (-19, -7)), 'cl1': ('chloride', (0, -7)),
                 'na2': ('sodium', (19, -7)), 'cl2': ('chloride', (-19, 7)),
                 'na3': ('sodium', (0, 7)), 'cl3': ('chloride', (19, 7))}
# ion: (scene its shell starts to gather, scene it reaches its place, that place, drift after)
DEPARTURES = {'na1': (21, 26, (105, 212), (-6, 4)), 'cl1': (22, 27, (300, 207), (4, -2)),
              'na2': (23, 28, (478, 214), (5, 3)), 'cl2': (24, 29, (172, 272), (-5, -3)),
              'na3': (25, 30, (292, 262), (-4, 4)), 'cl3': (26, 31, (428, 274), (6, -3))}
# The surface places of the crowding waters: (ion, angle, bobbing along the top or a side).
SURFACE = [('na1', 270, 'top'), ('cl1', 270, 'top'), ('na2', 270, 'top'), ('na1', 180, 'side'),
           ('cl2', 180, 'side'), ('na2', 0, 'side'), ('cl3', 0, 'side')]
CROWD_START = 14
CROWD_SETTLED = 16


def crystal_centre(scene):
    return CRYSTAL_PATH.get(scene, CRYSTAL_REST if scene > 13 else None)


def small_crystal_ion(name, scene):
    """Where ion `name` stands in `scene` (None before the crystal comes)."""
    if scene < 7:
        return None
    kind, offset = SMALL_CRYSTAL[name]
    t0, t1, place, drift = DEPARTURES[name]
    if scene <= t0:
        centre = crystal_centre(scene)
        return (centre[0] + offset[0], centre[1] + offset[1])
    start = (CRYSTAL_REST[0] + offset[0], CRYSTAL_REST[1] + offset[1])
    step = (start[0] + offset[0] * 0.9, start[1] + min(offset[1], 0) * 1.6 - 6)  # out of the lattice
    if scene == t0 + 1:
        return step
    if scene <= t1:
        return lerp(step, place, smooth((scene - t0 - 1) / (t1 - t0 - 1)))
    end = (place[0] + drift[0], place[1] + drift[1])
    return lerp(place, end, (scene - t1) / (31 - t1))


def whole_beaker(rng):
    rows = [196, 229, 262, 295]
    places = [((85 if r % 2 == 0 else 115) + 60 * k, y) for r, y in enumerate(rows)
              for k in range(8)]
    for free_for_the_crystal in [(295, 295), (235, 295), (355, 295)]:
        places.remove(free_for_the_crystal)
    waters = [Water(f'w{i + 1:02d}', home, rng, (1, 3, 6, 8, 10, 13, 15, 17, 20, 23, 26, 29, 31),
                    (12, 5)) for i, home in enumerate(places)]
    # Scenes 1 to 6 are also played twice in a row: each water ends them close to where it began
    # and rocks to and fro, so that the repeat runs on without a jump.
    for w in waters:
        w.jitter[6] = (w.jitter[1][0] + rng.uniform(-3, 3), w.jitter[1][1] + rng.uniform(-2, 2))
        facing = rng.randrange(8)
        rocking = rng.choice([[0, 1, 1, 0, -1, -1], [0, -1, -1, 0, 1, 1], [0, 1, 0, -1, 0, 1]])
        for scene, step in enumerate(rocking, start=1):
            w.turns[scene] = COMPASS[(facing + step) % 8]
        w.turns[7] = COMPASS[(facing + rocking[-1]) % 8] + '~'

    def ions_in(scene):
        return [(p, SMALL_CRYSTAL[n][0]) for n in SMALL_CRYSTAL
                if (p := small_crystal_ion(n, scene)) is not None]

    # 1-13: thermal motion; the waters in the falling crystal's way step aside.
    for scene in range(1, 14):
        centre = crystal_centre(scene)
        for w in waters:
            w.pos[scene] = w.wander(scene)
            if centre and abs(w.pos[scene][0] - 300) < 45 and w.pos[scene][1] > centre[1] - 40:
                w.pos[scene] = (300 + (-48 if w.home[0] < 300 else 48), w.pos[scene][1])
            w.state[scene] = ('free',)
        relax(waters, ions_in(scene), scene)

    crowd = {}
    for ion, angle, side in SURFACE:
        target = shell_position(small_crystal_ion(ion, CROWD_START), SMALL_CRYSTAL[ion][0], angle)
        w = nearest([w for w in waters if w.name not in crowd], target, CROWD_START - 1)
        crowd[w.name] = (ion, angle, side)

    shells = {}  # water -> (ion, angle, scene it starts to glide in)
    bob = [0, -3, 0, 3]
    for scene in range(14, 32):
        for ion, (t0, _, _, _) in DEPARTURES.items():
            if t0 == scene:
                take_shell(ion, scene, waters, crowd, shells)
        movers, fixed = [], []
        for w in waters:
            if w.name in shells:
                ion, angle, t0 = shells[w.name]
                target = shell_position(small_crystal_ion(ion, scene), SMALL_CRYSTAL[ion][0], angle)
                if scene >= t0 + 2:
                    w.pos[scene], w.state[scene] = target, ('shell', ion, angle)
                    fixed.append((target, 'water'))
                else:
                    w.pos[scene] = lerp(w.pos[t0 - 1], target, (scene - t0 + 1) / 3)
                    w.state[scene] = ('free',)
                    movers.append(w)
            elif w.name in crowd and scene < DEPARTURES[crowd[w.name][0]][0]:
                ion, angle, side = crowd[w.name]
                target = shell_position(small_crystal_ion(ion, scene), SMALL_CRYSTAL[ion][0], angle)
                b = bob[(scene - CROWD_START) % 4]
                target = (target[0], target[1] + (min(b, 0) if side == 'top' else b * 0.7))
                if scene < CROWD_SETTLED:
                    w.pos[scene] = lerp(w.pos[CROWD_START - 1], target,
                                        (scene - CROWD_START + 1) / 3)
                    w.state[scene] = ('free',)
                    movers.append(w)
                else:
                    w.pos[scene], w.state[scene] = target, ('site', ion)
                    fixed.append((target, 'water'))
            else:
                crowd.pop(w.name, None)  # its ion has left without it
                w.pos[scene], w.state[scene] = w.wander(scene), ('free',)
                movers.append(w)
        relax(movers, fixed + ions_in(scene), scene)
    return waters


def take_shell(ion, scene, waters, crowd, shells):
    """Gives `ion` its shell: its crowding waters first, then the nearest free ones."""
    kind = SMALL_CRYSTAL[ion][0]
    before = scene - 1
    centre = small_crystal_ion(ion, before)
    candidates = [w for w in waters if w.name not in shells]
    candidates.sort(key=lambda w: (0 if crowd.get(w.name, ('',))[0] == ion else 1,
                                   (w.pos[before][0] - centre[0]) ** 2 +
                                   (w.pos[before][1] - centre[1]) ** 2))
    chosen = candidates[:len(SHELL_SLOTS[kind])]
    free_slots = list(SHELL_SLOTS[kind])

    def bearing(w):
        return math.degrees(math.atan2((w.pos[before][1] - centre[1]) * PIXEL_ASPECT,
                                       w.pos[before][0] - centre[0])) % 360

    for w in sorted(chosen, key=bearing):
        slot = min(free_slots, key=lambda a: min(abs(a - bearing(w)), 360 - abs(a - bearing(w))))
        free_slots.remove(slot)
        shells[w.name] = (ion, slot, scene)
        crowd.pop(w.name, None)


# ---------------------------------------------------------------------------------------------
# Scenes 32 to 57: a closer look at a larger crystal.
# ---------------------------------------------------------------------------------------------
LATTICE_CENTRE = (300, 282)
LATTICE_COLUMNS = [-28.5, -9.5, 9.5, 28.5]
LATTICE_ROWS = [-14, 0, 14]
# cell (column, row): (scene it is pulled out, scene it arrives, where, where it drifts to
# afterwards, scene its shell starts to gather)
PULLS = {(3, 0): (33, 38, (430, 214), (468, 226), 39), (0, 0): (33, 38, (170, 214), (132, 228), 39),
         (1, 0): (46, 51, (236, 236), (240, 232), 52), (2, 0): (46, 51, (364, 236), (360, 232), 52)}
FREE_PLACES = [(95, 200), (160, 196), (225, 205), (290, 198), (355, 204), (420, 197), (485, 203),
               (120, 250), (200, 255), (400, 252), (480, 248), (90, 292), (150, 290), (450, 292),
               (515, 290), (250, 226), (340, 222), (530, 230), (70, 240), (205, 292), (395, 292)]


class LatticeIon:
    def __init__(self, cell):
        column, row = cell
        self.cell = cell
        self.kind = 'chloride' if (column + row) % 2 == 0 else 'sodium'
        self.name = ('cl' if self.kind == 'chloride' else 'na') + f'{column + 1}{row + 1}'
        self.home = (LATTICE_CENTRE[0] + LATTICE_COLUMNS[column],
                     LATTICE_CENTRE[1] + LATTICE_ROWS[row])
        self.pos = {}

    def place(self, scene, last):
        if self.cell not in PULLS or scene < PULLS[self.cell][0]:
            return self.home
        t0, t1, target, drift, _ = PULLS[self.cell]
        outward = (-8 if self.cell[0] < 2 else 8) if self.cell[0] in (0, 3) else 0
        up = (self.home[0] + outward, self.home[1] - 18)  # straight out of the lattice first
        if scene == t0:
            return lerp(self.home, up, 0.5)
        if scene == t0 + 1:
            return up
        if scene <= t1:
            return lerp(up, target, smooth((scene - t0 - 1) / (t1 - t0 - 1)))
        return lerp(target, drift, (scene - t1) / (last - t1))


def closer_look(rng, first=32, last=57):
    ions = {(c, r): LatticeIon((c, r)) for r in range(3) for c in range(4)}
    for ion in ions.values():
        ion.pos = {s: ion.place(s, last) for s in range(first, last + 1)}

    def in_lattice(cell, scene):
        return cell in ions and not (cell in PULLS and scene >= PULLS[cell][0])

    def surface(scene):
        """The places of crowding waters: on top of each column, beside the outer columns."""
        places = []
        for c in range(4):
            rows = [r for r in range(3) if in_lattice((c, r), scene)]
            if rows:
                tilt = (15 if c >= 2 else -15) if rows[0] > 0 else 0  # clear of the neighbours
                places.append(((c, rows[0]), 270 + tilt))
        for r in range(3):
            if in_lattice((0, r), scene):
                places.append(((0, r), 180))
            if in_lattice((3, r), scene):
                places.append(((3, r), 0))
        return places

    def surface_target(cell, angle, scene):
        ion = ions[cell]
        p = shell_position(ion.pos[scene], ion.kind, angle)
        bob = [0, -2, 0, 2][scene % 4] if angle in (0, 180) else [0, 0, -3, -3][scene % 4]
        return (p[0], p[1] + bob)

    waters = [Water(f'v{i + 1:02d}', home, rng, (32, 35, 38, 41, 44, 47, 50, 53, 57), (10, 5))
              for i, home in enumerate(FREE_PLACES)]
    role = {}  # water -> (what 'site' or 'shell', cell, angle, since, from where)

    def shell_angles(cell):
        return [r[2] for r in role.values() if r[0] == 'shell' and r[1] == cell]

    for scene in range(first, last + 1):
        for cell, (t0, _, _, _, hydration) in PULLS.items():
            kind = ions[cell].kind
            if scene == t0:  # the waters that pull an ion out stay with it
                for w in waters:
                    r = role.get(w.name)
                    if r and r[0] == 'site' and r[1] == cell:
                        free = [a for a in SHELL_SLOTS[kind] if a not in shell_angles(cell)]
                        slot = min(free, key=lambda a: min(abs(a - r[2]), 360 - abs(a - r[2])))
                        role[w.name] = ('shell', cell, slot, scene, w.pos[scene - 1])
            if scene == hydration:  # the rest of the shell gathers
                for slot in [a for a in SHELL_SLOTS[kind] if a not in shell_angles(cell)]:
                    target = shell_position(ions[cell].pos[scene], kind, slot)
                    pool = ([w for w in waters if w.name not in role] or
                            [w for w in waters if role[w.name][0] == 'site'])
                    w = nearest(pool, target, scene - 1)
                    role[w.name] = ('shell', cell, slot, scene, w.pos[scene - 1])
        places = surface(scene)
        for w in waters:
            r = role.get(w.name)
            if r and r[0] == 'site' and (r[1], r[2]) not in places:
                del role[w.name]
        for cell, angle in places:
            if any(r[0] == 'site' and (r[1], r[2]) == (cell, angle) for r in role.values()):
                continue
            pool = [w for w in waters if w.name not in role]
            if len(pool) <= (6 if scene < 46 else 0):  # keep waters for the shells to come
                continue
            target = surface_target(cell, angle, scene)
            if scene == first:
                w = min(pool, key=lambda w: (w.home[0] - target[0]) ** 2 +
                        (w.home[1] - target[1]) ** 2)
                role[w.name] = ('site', cell, angle, scene, None)
            else:
                w = nearest(pool, target, scene - 1)
                role[w.name] = ('site', cell, angle, scene, w.pos[scene - 1])
        movers, fixed = [], []
        for w in waters:
            r = role.get(w.name)
            if r is None:
                w.pos[scene], w.state[scene] = w.wander(scene), ('free',)
                movers.append(w)
                continue
            what, cell, angle, since, origin = r
            ion = ions[cell]
            if what == 'site':
                target, glide = surface_target(cell, angle, scene), 2
            else:
                target, glide = shell_position(ion.pos[scene], ion.kind, angle), 3
            arrived = scene - since >= (glide - 1 if what == 'site' else glide)
            if origin is None or arrived:
                w.pos[scene] = target
                w.state[scene] = ('site', ion.name) if what == 'site' else ('shell', ion.name, angle)
                fixed.append((target, 'water'))
            else:
                w.pos[scene] = lerp(origin, target, (scene - since + 1) / glide)
                w.state[scene] = ('free',)
                movers.append(w)
        relax(movers, fixed + [(ion.pos[scene], ion.kind) for ion in ions.values()], scene)
    return list(ions.values()), waters


# ---------------------------------------------------------------------------------------------
# Writing the story.
# ---------------------------------------------------------------------------------------------
def write_water(out, water, first, last, rng):
    out.append(f'actor {water.name} water')
    scene = first
    while scene <= last:
        state = water.state[scene]
        end = scene
        while end + 1 <= last and water.state[end + 1] == state:
            end += 1
        if state[0] == 'shell':
            ion, angle = state[1], state[2]
            out.append(f'  {scene:<3d}{ion}@{angle}  >{ion}')
            if end > scene:
                out.append(f'  {end:<3d}{ion}@{angle}')
        else:
            turn = f'{COMPASS[rng.randrange(8)]}~' if state[0] == 'free' else f'>{state[1]}'
            track = [(s, pixel(water.pos[s])) for s in range(scene, end + 1)]
            keys = {s: p for s, p in keyframes(track)}
            keys.update({s: pixel(water.pos[s]) for s in water.turns if scene <= s <= end})
            for s in sorted(keys):
                x, y = keys[s]
                own = water.turns.get(s, turn if s == scene else None)
                out.append(f'  {s:<3d}{x},{y}' + (f'  {own}' if own else ''))
        scene = end + 1


HEADER = """\
# The story of the demonstration, scene by scene: GENERATED by tools/shapes/choreography.py
# (which tells the story in words); change that and run it again rather than editing here.
# `shapes build` turns this into shapes.tex; the language is described in tools/shapes/story.cpp.
"""


def story():
    rng = random.Random(7)
    out = [HEADER]
    out.append(f'shell sodium {SODIUM_SHELL}')
    out.append(f'shell chloride {CHLORIDE_SHELL}')
    out.append(f'thermometer {THERMOMETER[0]},{THERMOMETER[1]}')
    for scene, heights in LEVELS:
        out.append(f'level {scene} ' + ' '.join(str(h) for h in heights))

    waters = whole_beaker(rng)
    out.append('\n# Scenes 1 to 31: the crystal falls in (7-13), is crowded (14-20) and dissolves.')
    out.append('actor crystal point')
    for scene, (x, y) in sorted(CRYSTAL_PATH.items()):
        out.append(f'  {scene:<3d}{x},{y}')
    out.append(f'  31 {CRYSTAL_REST[0]},{CRYSTAL_REST[1]}')
    for name, (kind, (dx, dy)) in SMALL_CRYSTAL.items():
        t0 = DEPARTURES[name][0]
        out.append(f'actor {name} {kind}')
        out.append(f'  7  crystal:{dx},{dy}')
        out.append(f'  {t0:<3d}crystal:{dx},{dy}')
        for scene, (x, y) in keyframes([(s, pixel(small_crystal_ion(name, s)))
                                        for s in range(t0 + 1, 32)]):
            out.append(f'  {scene:<3d}{x},{y}')
    turns = random.Random(3)
    for water in waters:
        write_water(out, water, 1, 31, turns)

    ions, waters = closer_look(rng)
    out.append('\n# Scenes 32 to 57: a closer look; ions pulled out (32-38, 46-51) and hydrated '
               '(39-45, 52-57).')
    for ion in ions:
        write_actor(out, ion.name, ion.kind, [(s, pixel(ion.pos[s])) for s in range(32, 58)])
    for water in waters:
        write_water(out, water, 32, 57, turns)
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    story_script.main(__doc__.splitlines()[0], 'tools/shapes/choreography.py',
                      'data/scenes/story.txt', story)
