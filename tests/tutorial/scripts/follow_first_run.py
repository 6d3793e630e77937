#!/usr/bin/env python3
# Writes tests/tutorial/scripts/first_run_whole.txt anew: plays the program interactively from an
# empty data folder (seed 5, English) as a player who taps only what `look` names, waits otherwise
# (and moves the offline server clock on where the lobby tour waits on server time), then writes
# its commands down, folding its idle waits into single `wait until` lines. An interactive replay
# matches the script's once the script waits the 64 frames the prompt waits for the start-up.
#   tests/tutorial/scripts/follow_first_run.py build/debug/blockhold build/debug/resources \
#       tests/tutorial/scripts/first_run_whole.txt
# Plays the program interactively as the follower does and writes down its commands.
import subprocess, sys, re, os, shutil
import tempfile
P, R, out = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp(prefix='bh_follow_')
p = subprocess.Popen([P, '--resources', R, '--data', 'new', '--seed', '5', '--lang', 'eng'], cwd=work,
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
prompt = re.compile(rb'\n?\[[^\]\n]*\] > $')
def read():
    buf = b''
    while True:
        c = p.stdout.read1(65536)
        if not c: return buf.decode('utf-8', 'replace')
        buf += c
        if prompt.search(buf): return prompt.sub(b'', buf).decode('utf-8', 'replace')
read()
cmds = []
def send(c, record=True):
    p.stdin.write((c + '\n').encode()); p.stdin.flush()
    r = read()
    if record: cmds.append(c)
    return r
L = 'goNpc|btnTalkboxContinue|button1|btnConfirm|btnLootBoxOpen|btnScreen|goTouchScreen'
def decide(s):
    m = re.search(r'  guide: "(.*)"', s)
    if m: return 'goNpc', 'guide: ' + m.group(1)
    m = re.search(r'  talk box: "(.*)"  \(tap btnTalkboxContinue\)', s)
    if m: return 'btnTalkboxContinue', 'talk box: ' + m.group(1)
    m = re.search(r'  hand points at (\S+)', s)
    if m and not m.group(1).startswith('('): return m.group(1), 'the hand points at ' + m.group(1)
    for b in ['btnScreen', 'goTouchScreen', 'btnLootBoxOpen', 'btnConfirm', 'button1', 'btnOk', 'btnClose', 'btnContinue', 'btnNext']:
        if '[' + b + ']' in s: return b, None
    if 'battle: Rest' in s and '[waveSkip]' in s: return 'waveSkip', 'the rest: the next wave'
    return None, None
lastT = None; comments = {}
stale = 0
idle = 0
for i in range(6000):
    s = send('look', record=False)
    s = s.lstrip('\n')
    if '  (no tutorial step' in s: pass
    t, why = decide(s)
    if t:
        if why: comments[len(cmds)] = why
        r = send('tap ' + t)
        send('wait 0.5')
        stale = 0
    else:
        r = send('wait until %s 0.5' % L)
        m = re.search(r't=([0-9.]+)s', r)
        if m and m.group(1) == lastT:
            stale += 1
            send('wait 0.5')
        lastT = m.group(1) if m else None
    idle = 0 if t else idle + 1
    if s.startswith('== Home') and idle in (6, 12, 18):
        comments[len(cmds)] = 'the server clock moves on'
        send('clock 600')
    if s.startswith('== Home') and idle >= 40: break
p.stdin.close(); p.wait()
rows = [[comments.get(i, ''), c] for i, c in enumerate(cmds)]
shutil.rmtree(work, ignore_errors=True)
# Cut after the tour's last guide line and its wait.
last = max(i for i, (w, c) in enumerate(rows) if w.startswith('guide: Now, back to the battlefield'))
rows = rows[:last + 2]
folded = []
prev_comment = None
i = 0
while i < len(rows):
    why, c = rows[i]
    m = re.match(r'wait until (\S+) ([0-9.]+)$', c)
    if m:
        total = 0.0; j = i
        while j < len(rows) and rows[j][1] == c and (j == i or not rows[j][0]):
            total += float(m.group(2)); j += 1
        folded.append(('', 'wait until %s %g' % (m.group(1), total)))
        i = j; continue
    folded.append((why, c)); i += 1
lines = []
for why, c in folded:
    if why and why != prev_comment:
        lines.append('# ' + why)
        prev_comment = why
    lines.append(c)
head = open(out).read().split('frames 64\n')[0] + 'frames 64\n'
tail = '# The tour is over: Home, with the Stall built, the wagon sent and block 1 levelled.\nwait 1\nlook\nquit\n'
open(out, 'w').write(head + '\n'.join(lines) + '\n' + tail)
