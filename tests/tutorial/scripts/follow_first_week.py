#!/usr/bin/env python3
# Writes tests/tutorial/scripts/first_week.txt anew: after the first run (first_run_whole.txt, in
# the same data folder), plays the program interactively (seed 5, English) as a player who taps
# only what `look` names: the second guided battle to its victory, the lobby's pages and popups,
# two more stages (buying units on open land, merging pairs, opening land, starting each wave), a
# stage killed in its first wave and the program started again, a stage given up from the pause,
# a language change and back, and the lobby's other popups (lobby_steps.py). It writes the
# commands down, one section a program start:
#   "# == start" a start run as a script; "# == start, killed" a start fed to the prompt and
#   killed (SIGKILL) after its last command.
#   tests/tutorial/scripts/follow_first_week.py build/debug/blockhold build/debug/resources \
#       tests/tutorial/scripts/first_week.txt
import json, os, re, shutil, signal, subprocess, sys, tempfile

sys.dont_write_bytecode = True  # no __pycache__ beside the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import battle_player  # noqa: E402
import lobby_steps  # noqa: E402

P, R, out = (os.path.abspath(a) for a in sys.argv[1:4])
here = os.path.dirname(os.path.abspath(__file__))
work = tempfile.mkdtemp(prefix='bh_week_')
first = subprocess.run([P, '--resources', R, '--data', 'new', '--seed', '5', '--lang', 'eng', '--script',
                        os.path.join(here, 'first_run_whole.txt')], cwd=work, capture_output=True)
assert first.returncode == 0, first.stdout[-3000:]

prompt = re.compile(rb'\n?\[[^\]\n]*\] > $')
sections = []  # (header, [lines])
refused = []


class Game:
    def __init__(self, header):
        self.p = subprocess.Popen([P, '--resources', R, '--data', 'new', '--seed', '5', '--lang', 'eng'], cwd=work,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # A script waits the frames the prompt waits for the start-up before its first command.
        self.lines = ['frames 64']
        sections.append((header, self.lines))
        self.read()

    def read(self):
        buf = b''
        while True:
            c = self.p.stdout.read1(65536)
            if not c:
                return buf.decode('utf-8', 'replace')
            buf += c
            if prompt.search(buf):
                return prompt.sub(b'', buf).decode('utf-8', 'replace')

    def send(self, c, record=True):
        self.p.stdin.write((c + '\n').encode())
        self.p.stdin.flush()
        r = self.read()
        if record:
            self.lines.append(c)
            if os.environ.get('FOLLOW_TRACE'):
                t = re.search(r't=([0-9.]+)s', r)
                print(c, '|', t.group(1) if t else '', '|', r.split('\n')[0][:100], file=sys.stderr, flush=True)
        m = re.search(r'^tap (\S+): (Blocked|Missed|NotVisible|NotFound)', r, re.M)
        if m:
            refused.append((c, r[:200]))
        return r

    def note(self, why):
        self.lines.append('# ' + why)

    def look(self):
        s = self.send('look', record=False).lstrip('\n')
        if os.environ.get('FOLLOW_TRACE'):
            open('/tmp/follow_last_look.txt', 'w').write(s)
        return s

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait()

    def quit(self):
        self.send('quit')
        self.p.wait()


listed = battle_player.listed  # lobby_steps reads it from here


def rest_moves(g, s):
    """In a rest: buy a unit on open land while silver lasts, merge a pair, open land."""
    for _ in range(12):
        b = battle_player.battle(s)
        offers = sorted((price, name) for name, _, _, price in battle_player.strip(s))
        cells = battle_player.board(s)
        free = sorted(xy for xy, c in cells.items() if c[0] == 'open')
        if offers and b and free and b['silver'] >= offers[0][0]:
            g.send('drag %s %s' % (offers[0][1], battle_player.tile(free[0])))
            s = g.look()
            continue
        pairs = {}
        for xy in sorted(xy for xy, c in cells.items() if c[0] == 'P'):
            key = cells[xy][1:]
            if key in pairs:
                g.send('drag %s %s' % (battle_player.tile(pairs[key]), battle_player.tile(xy)))
                s = g.look()
                break
            pairs[key] = xy
        else:
            land = re.findall(r'  \[(land:\d,\d)\]', s)
            if land and b and b['land'] > 0:
                g.send('tap ' + land[0])
                g.send('wait 0.5')
                s = g.look()
                continue
            return s
    return s


def running(s):
    """A wave runs, not paused."""
    b = battle_player.battle(s)
    return bool(b) and b['state'] == 'Wave' and not b['paused']


def play(g, until, limit=4000, battle=True):
    """Follows the screen until `until(s)` holds: the guide first, then popups, then in a rest the
    moves and the next wave; otherwise time passes."""
    if os.environ.get('FOLLOW_TRACE'):
        print('play until', getattr(until, '__name__', until), file=sys.stderr, flush=True)
    for _ in range(limit):
        s = g.look()
        if until(s):
            return s
        t = battle_player.answer(g, s)
        if t == '':
            continue
        if not t and battle and running(s) and 'hand points' not in s and '(input blocked' not in s:
            # While a wave runs: more units on open land as silver comes in.
            s = rest_moves(g, s)
        # A rest, or a continued battle waiting for its wave: the moves, then the wave.
        b = battle_player.battle(s)
        if not t and battle and b and b['state'] in ('Rest', 'Ready') and listed(s, 'waveSkip'):
            if '(input blocked' not in s and 'hand points' not in s:
                s = rest_moves(g, s)
            if listed(s, 'waveSkip'):
                t = 'waveSkip'
        if t:
            g.send('tap ' + t)
            g.send('wait 0.5')
        else:
            battle_player.wait(g, s)
    raise SystemExit('the follower did not get there:\n' + s[-3000:])


def at_home(s):
    return s.startswith('== Home') and '  tabs:' in s


def idle_home(g):
    """Home, with the guide quiet for three seconds."""
    quiet = 0
    while quiet < 6:
        s = play(g, at_home, battle=False)
        t = battle_player.guide(s) or battle_player.button(s)
        if t:
            quiet = 0
            g.send('tap ' + t)
            g.send('wait 0.5')
        else:
            quiet += 1
            g.send('wait 0.5')
    return g.look()


def follow_guide(g):
    """A feature tour that starts follows its guide to the end first."""
    for _ in range(200):
        s = g.look()
        t = battle_player.guide(s)
        if t:
            g.send('tap ' + t)
            g.send('wait 0.5')
        elif '(input blocked by the tutorial)' in s or 'hand points at (' in s:
            g.send('wait 0.5')
        else:
            return s
    return s


def tap_listed(g, name, wait=1):
    """Taps a widget once `look` lists it (within a few seconds)."""
    for _ in range(10):
        s = g.look()
        if listed(s, name):
            g.send('tap ' + name)
            g.send('wait %g' % wait)
            follow_guide(g)
            return True
        g.send('wait 0.5')
    g.note('(not shown: ' + name + ')')
    return False


def close_popups(g):
    for _ in range(6):
        s = follow_guide(g)
        if listed(s, 'goTouchArea'):
            g.send('tap goTouchArea')
            g.send('wait 1')
            continue
        if at_home(s) and not re.search(r'\[(btnClose|goBackBtn|btnOk|btnConfirm)\]', s):
            return
        g.send('back')
        g.send('wait 1')


def start_stage(g):
    close_popups(g)
    tap_listed(g, 'tabTown', 1.5)
    # A stage that a win has just unlocked slides into view in the first seconds: Start waits for it.
    tap_listed(g, 'btnBattle', 3)
    tap_listed(g, 'btnStart')
    r = g.send('wait until scene:Ingame 10')
    if 'scene:Ingame shows' not in r:
        raise SystemExit('no stage started:\n' + r[-3000:])
    g.send('wait 2')


def in_home(s):
    return s.startswith('== Home')


# 2. The second start: the second guided battle, then the lobby.
g = Game('start: the second guided battle, the lobby, two stages')
g.note('the second guided battle, won by following the guide')
play(g, in_home)
g.note('the lobby: the guide, then quiet')
idle_home(g)
g.note('every page and the lobby popups, each closed again')
for tab in ['tabShop', 'tabLoot', 'tabBlockManage', 'tabCommander', 'tabTown']:
    tap_listed(g, tab, 1.5)
    g.send('look')
for opener in ['btnSetting', 'btnMailbox', 'btnEncyclopedia', 'btnQuest', 'btnTownStat', 'btnEndless',
               'btnEventStage']:
    if opener in ('btnSetting', 'btnMailbox', 'btnEncyclopedia') and not listed(g.look(), opener):
        tap_listed(g, 'btnSideMenu')
    if tap_listed(g, opener):
        g.send('look')
    close_popups(g)
g.note('the third stage')
start_stage(g)
battle_player.play(g, in_home)
idle_home(g)
g.note('the fourth stage, killed in a rest once its snapshot is saved')
start_stage(g)


def wave(s):
    b = battle_player.battle(s)
    return b['wave'] if b else 0


save = os.path.join(work, 'new', 'save.json')


def snapshot_wave():
    # The wave of the battle snapshot saved (0 for none). A rest's own snapshot follows its
    # popups, so an earlier rest's may still stand at first.
    try:
        with open(save, encoding='utf-8', errors='replace') as f:
            snap = json.load(f).get('UserIngameData')
        return int(snap.get('day', 0)) if isinstance(snap, dict) else 0
    except (OSError, ValueError):
        return 0


s = battle_player.play(g, lambda s: in_home(s) or ('battle: Rest' in s and 2 <= wave(s) == snapshot_wave()))
if in_home(s):
    raise SystemExit('the fourth stage ended before a rest')
for _ in range(20):
    if snapshot_wave() == wave(s):
        break
    g.send('wait 0.5')
else:
    raise SystemExit('no battle snapshot saved in the rest')
g.send('look')
g.kill()
# Fed to the prompt, which waits for the start-up itself.
sections[-1] = (sections[-1][0] + ', killed', sections[-1][1][1:])

# 3. The third start: the battle is resumed, played out, then a stage given up, and the language.
g = Game('start: the battle resumed, a stage given up, the language changed and back')
g.note('the interrupted battle, continued from the popup and played out')
# The continue popup shows after the start-up's screens: its button2 continues, button1 discards.
play(g, lambda s: listed(s, 'button2'), battle=False)
g.send('wait 0.5')
g.send('tap button2')
g.send('wait until scene:Ingame 10')
g.send('look')
battle_player.play(g, in_home)
idle_home(g)
g.note('a stage given up from the pause')
start_stage(g)
play(g, running)
tap_listed(g, 'goPause')
for name in ['btnGiveUp', 'button1']:
    tap_listed(g, name)
g.send('wait until scene:Home 10')
idle_home(g)
g.note('the language: Chinese, then English again')
if not listed(g.look(), 'btnSetting'):
    tap_listed(g, 'btnSideMenu')
tap_listed(g, 'btnSetting')
tap_listed(g, 'btnLanguage')
tap_listed(g, 'btnLanguage2')
g.send('look')
if not tap_listed(g, 'btnLanguage1'):
    tap_listed(g, 'btnLanguage')
    tap_listed(g, 'btnLanguage1')
g.send('look')
close_popups(g)
g.send('look')
g.note('the lobby\'s other popups: a unit levelled up, the deck, the shop, the loot page, the town, the book, the sign-in, the profile')
lobby_steps.walk(g, sys.modules[__name__])
g.send('look')
g.quit()

shutil.rmtree(work, ignore_errors=True)
if refused:
    print('refused taps:', *refused, sep='\n', file=sys.stderr)
text = ('# A new player\'s first week after the first run (first_run_whole.txt, same data folder), by\n'
        '# taps of what `look` names; written down from follow_first_week.py. Each section is one start\n'
        '# of the program; one killed is fed to the prompt and killed after its last command.\n')
for header, lines in sections:
    text += '# == ' + header + '\n' + '\n'.join(lines) + '\n'
open(out, 'w').write(text)
