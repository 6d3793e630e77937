# A battle played as a sensible new player plays it, by what the terminal's `look` lists and only
# by taps and drags of what it names: it answers the guide and the battle's popups (takes the
# offers, the war goddess's boost and the land ad), plays at double speed, uses the commander's skill when it
# is ready and enemies stand on the board, opens the land it may (the castle row first), keeps the
# gate (the castle row's three middle tiles) held by fighters, merges equal blocks (the back one
# onto the front one), buys while silver allows onto the most important free land, spreading its
# buys over the strip (onto an equal block of the buy level once the land is full), and starts the
# next wave once its moves are done. `g` is the follower's game: send(command), look(), note(text).
# Its readings of the screen (listed, battle, strip, board) and its answers to the guide and the
# popups (guide, button, answer, wait) serve the week's follower for its other battles and its lobby.
import re

# Buttons that answer a popup or move a screen on, tried in this order once no offer shows.
ANSWERS = ['btnScreen', 'goTouchScreen', 'btnLootBoxOpen', 'btnConfirm', 'button1', 'btnOk', 'btnClose',
           'btnContinue', 'btnNext']
# Names a wait ends on: something to answer shows.
WAITS = 'goNpc|btnTalkboxContinue|button1|btnConfirm|btnLootBoxOpen|btnScreen|goTouchScreen|btnOk|waveSkip|btnViewAD'
CELL = 15  # a board cell's columns


def listed(s, name):
    # The lobby's tabs stand on one line, the page in front in brackets.
    if name.startswith('tab') and re.search(r'^  tabs:.*[ \[]' + name + r'\b', s, re.M):
        return True
    return '[' + name + ']' in s


def battle(s):
    """The battle line: {state, paused, wave, waves, life, silver, land}, or None off the battle."""
    m = re.search(r'^  battle: (\w+)( \(paused\))?  wave (\d+)/(\d+)  life (\d+)/\d+  silver (\d+)  land (\d+)', s,
                  re.M)
    if not m:
        return None
    return {'state': m.group(1), 'paused': bool(m.group(2)), 'wave': int(m.group(3)), 'waves': int(m.group(4)),
            'life': int(m.group(5)), 'silver': int(m.group(6)), 'land': int(m.group(7))}


def strip(s):
    """The buy strip: [(name, kind, level, price)] in its order."""
    return [(n, k, int(lv), int(p))
            for n, k, lv, p in re.findall(r'^  \[(buyBlock\d+)\] (.*) L(\d+) price (\d+)$', s, re.M)]


def board(s):
    """The board: {(x, y): (what, level, kind)}, what 'P' (a block of yours), 'E' (an enemy), 'open'
    (your free land), 'buy' (land to open), 'lock' or 'foe'."""
    cells = {}
    lines = s.split('\n')
    for i, line in enumerate(lines):
        if not re.match(r'^ \d,\d ', line):
            continue
        under = lines[i + 1] if i + 1 < len(lines) and not re.match(r'^ \d,\d ', lines[i + 1]) else ''
        for k in range(5):
            cell = line[1 + CELL * k:CELL * (k + 1)].strip()
            m = re.match(r'(\d),(\d) (P|E|open|buy|lock|foe)(?: L(\d+))?', cell)
            if m:
                kind = under[1 + CELL * k:CELL * (k + 1)].strip()
                cells[(int(m.group(1)), int(m.group(2)))] = (m.group(3), int(m.group(4) or 0), kind)
    return cells


def rank(xy):
    """Lower is more important: the castle row from the castle tile outwards, then row by row."""
    return xy[1] * 10 + abs(xy[0] - 2)


def is_gate(xy):
    return xy[1] == 0 and 1 <= xy[0] <= 3


# The kinds whose stat is no attack: they earn, heal or strengthen, and hold no enemy back.
HELPERS = {'Farmer', 'Bard', 'Priest', 'Shaman', 'Tin Golem', 'Miner', 'Tailor', 'Shield Bearer', 'Chef', 'Aide'}


def fights(kind):
    return kind not in HELPERS and kind != ''


def enemy_beside(cells, xy):
    return any(cells.get((xy[0] + dx, xy[1] + dy), ('',))[0] == 'E' for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def tile(xy):
    return 'tile:%d,%d' % xy


def guide(s):
    """What the guide asks to tap now: its next line, its talk box, where its hand points; None."""
    if re.search(r'  guide: "', s) and listed(s, 'goNpc'):
        return 'goNpc'
    if listed(s, 'btnTalkboxContinue'):
        return 'btnTalkboxContinue'
    m = re.search(r'  hand points at (\S+)', s)
    if m and not m.group(1).startswith('('):
        return m.group(1)
    return None


def button(s):
    """The first of the answering buttons listed, or None."""
    return next((name for name in ANSWERS if listed(s, name)), None)


def answer(g, s):
    """What to tap for the guide or a popup now, None for nothing, '' to read the screen again."""
    t = guide(s)
    if t:
        return t
    if listed(s, 'btnViewAD'):
        # An offer (the start farmer, a goddess): taken once it has popped in.
        g.send('wait 0.5')
        # Gone meanwhile: '' has the screen read again.
        return 'btnViewAD' if listed(g.look(), 'btnViewAD') else ''
    return button(s)


def wait(g, s):
    """Half a second or until something to answer shows; `s` is the look before. A name already
    shown ends the wait at once, and a popup's button shows before it takes taps (`look` lists it
    once it does): then time passes plainly."""
    r = g.send('wait until %s 0.5' % WAITS)
    shown = re.search(r'^wait until \S+: (\S+) shows$', r, re.M)
    if re.search(r't=([0-9.]+)s', r).group(1) == re.search(r't=([0-9.]+)s', s).group(1) or \
            (shown and not listed(r, shown.group(1))):
        g.send('wait 0.5')


class BattlePlayer:
    def __init__(self, g):
        self.g = g
        self.made = {}  # buys per kind this battle
        self.owned = set()  # tiles seen as free land of the player's: a block there may swap
        self.goddess = -1  # the wave the war goddess was last asked in
        self.capped = set()  # (level, kind) pairs that swapped instead of merging
        self.looked = -1  # the wave whose rest the board was last looked over in

    # -- moves: each returns True when it sent a command (the screen is read again after it)
    def skill(self, s, cells):
        if listed(s, 'btnCommanderSkill') and 'commander skill: ready\n' in s + '\n' and \
                any(c[0] == 'E' for c in cells.values()):
            self.g.send('tap btnCommanderSkill')
            return True
        return False

    def war_goddess(self, s, b):
        # Her statue shows after every fifth wave: she offers a merge boost for an ad.
        if listed(s, 'objWarGoddess') and self.goddess != b['wave']:
            self.goddess = b['wave']
            self.g.send('tap objWarGoddess')
            self.g.send('wait 0.5')
            return True
        return False

    def clear_gate(self, cells):
        # A helper on the gate holds no enemy back: it swaps with the strongest fighter behind.
        idle = [xy for xy, c in cells.items() if is_gate(xy) and c[0] == 'P' and not fights(c[2])]
        fighters = [xy for xy, c in cells.items() if c[0] == 'P' and not is_gate(xy) and fights(c[2]) and
                    xy in self.owned and not enemy_beside(cells, xy)]
        if not idle or not fighters:
            return False
        best = max(fighters, key=lambda xy: (cells[xy][1], -rank(xy)))
        return self.drag(tile(idle[0]), tile(best))

    def land_ad(self, s):
        # Three more land openings for an ad, offered once the last opening is used.
        m = re.search(r'^  \[(\S+)\] land ad:', s, re.M)
        if m:
            self.g.send('tap ' + m.group(1))
            self.g.send('wait 0.5')
            return True
        return False

    def open_land(self, s, b):
        land = sorted(((int(x), int(y)) for x, y in re.findall(r'^  \[land:(\d),(\d)\]', s, re.M)), key=rank)
        if b['land'] > 0 and land:
            self.g.send('tap land:%d,%d' % land[0])
            self.g.send('wait 0.5')
            return True
        return False

    def drag(self, a, to):
        r = self.g.send('drag %s %s' % (a, to))
        return ': done' in r

    def merge(self, cells):
        mine = sorted((xy for xy, c in cells.items() if c[0] == 'P'), key=rank)
        pairs = {}
        for xy in mine:
            pairs.setdefault((cells[xy][1], cells[xy][2]), []).append(xy)
        for key, where in sorted(pairs.items()):
            if len(where) < 2 or key in self.capped:
                continue
            if self.drag(tile(where[-1]), tile(where[-2])):
                # Blocks at their merge cap swap instead: not tried again.
                if sum(c[0] == 'P' for c in board(self.g.look()).values()) >= len(mine):
                    self.capped.add(key)
                return True
        return False

    def fill_gate(self, cells):
        holes = sorted((xy for xy, c in cells.items() if is_gate(xy) and c[0] == 'open'), key=rank)
        spare = sorted((xy for xy, c in cells.items() if c[0] == 'P' and not is_gate(xy) and fights(c[2])),
                       key=rank)
        return bool(holes and spare) and self.drag(tile(spare[-1]), tile(holes[0]))

    def buy(self, b, cells, s):
        offers = [o for o in strip(s) if o[3] <= b['silver']]
        if not offers:
            return False
        free = sorted((xy for xy, c in cells.items() if c[0] == 'open'), key=rank)
        if free:
            name, kind, _, _ = min(offers, key=lambda o: (self.made.get(o[1], 0), o[3]))
            to = free[0]
        else:
            # The land is full: a block bought onto an equal one of the buy level merges with it.
            equal = sorted(((xy, o) for o in offers for xy, c in cells.items()
                            if c[0] == 'P' and c[2] == o[1] and c[1] == o[2] and xy in self.owned),
                           key=lambda e: rank(e[0]))
            if not equal:
                return False
            to, (name, kind, _, _) = equal[0]
        if self.drag(name, tile(to)):
            self.made[kind] = self.made.get(kind, 0) + 1
            return True
        return False

    def moves(self, s):
        """The moves a player makes now, one at a time, each on a fresh look; the last look."""
        for _ in range(24):
            b = battle(s)
            if not b or b['paused'] or '(input blocked' in s or 'hand points' in s:
                return s
            cells = board(s)
            self.owned |= {xy for xy, c in cells.items() if c[0] == 'open'}
            if listed(s, 'btnTempo') and 'tempo (x1)' in s:
                # The battle at double speed, as a player who knows it plays.
                self.g.send('tap btnTempo')
                s = self.g.look()
                continue
            if not (self.skill(s, cells) or self.war_goddess(s, b) or self.land_ad(s) or self.open_land(s, b) or self.merge(cells) or
                    self.fill_gate(cells) or self.clear_gate(cells) or self.buy(b, cells, s)):
                return s
            s = self.g.look()
        return s

    def play(self, until, limit=4000):
        for _ in range(limit):
            s = self.g.look()
            if until(s):
                return s
            t = answer(self.g, s)
            if t == '':
                continue
            b = battle(s)
            if not t and b and b['state'] in ('Wave', 'Rest', 'Ready'):
                s = self.moves(s)
                b = battle(s)
                if b and b['state'] in ('Rest', 'Ready') and listed(s, 'waveSkip'):
                    # The next wave once the board has been looked over a moment.
                    if self.looked == b['wave']:
                        t = 'waveSkip'
                    self.looked = b['wave']
            if t:
                self.g.send('tap ' + t)
                self.g.send('wait 0.5')
            else:
                wait(self.g, s)
        raise SystemExit('the battle player did not get there:\n' + s[-3000:])


def play(g, until, limit=4000):
    """Plays the battle on the screen (and the screens after it) until `until(look)` holds."""
    return BattlePlayer(g).play(until, limit)
