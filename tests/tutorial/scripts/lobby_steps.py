# The first week's walk through the lobby's popups, by taps of what `look` lists: a unit levelled up
# (with the player level-up and the chest it brings), the deck, the shop's purchase and chest
# popups, the commander and a piece of equipment, the loot page's wagon and chest, the town's
# building menus and level-ups, the stage selection, the book's entries, the sign-in calendar, the
# settings' own popups and the profile. `h` is the follower (follow_first_week.py): its `listed`,
# `follow_guide`, `tap_listed` and `at_home`.
import re

# What closes or moves on a popup that stands between the player and the lobby, in this order.
DISMISS = ['btnLootBoxOpen', 'btnGetNewBlock', 'btnLevelUpOk', 'btnOk', 'btnConfirm', 'btnScreen', 'goTouchScreen', 'btnGetReward']


def lobby_free(h, s):
    return h.at_home(s) and 'tabs: (covered' not in s and '(input blocked' not in s


def settle(g, h, limit=60):
    """Taps through what shows (the guide, rewards, chest openings) until the lobby takes taps."""
    quiet = 0
    for _ in range(limit):
        s = h.follow_guide(g)
        b = next((b for b in DISMISS if h.listed(s, b)), None)
        if b:
            quiet = 0
            g.send('tap ' + b)
            g.send('wait 1')
        elif lobby_free(h, s) or quiet >= 4:
            return s
        else:
            quiet += 1
            g.send('wait 0.5')
    return g.look()


def tap(g, h, name, wait=1):
    """Taps `name` when listed now; False (and a note) when it is not."""
    s = g.look()
    if not h.listed(s, name):
        g.note('(not shown: ' + name + ')')
        return False
    g.send('tap ' + name)
    g.send('wait %g' % wait)
    return True


def level_up_unit(g, h):
    """The units page: a unit with the cards for its next level, its detail, its level-up."""
    h.tap_listed(g, 'tabBlockManage', 1.5)
    s = g.look()
    ready = [c for c, n, m in re.findall(r'  \[(CellInvenBlock\d+)\] .* cards (\d+)/(\d+)', s) if int(n) >= int(m)]
    if not ready:
        g.note('(no unit has the cards for a level)')
        return
    tap(g, h, ready[0])
    tap(g, h, 'btnInfo')
    s = g.look()
    m = re.search(r'  \[btnLevelUp\] .*\((\d+) coins\)', s)
    coins = re.search(r'  profile: .* coin (\d+)', s)
    # Its first ability's note and its level page.
    tap(g, h, 'abilityIcon0')
    tap(g, h, 'btnTapLevel')
    if m and coins and int(coins.group(1)) >= int(m.group(1)):
        tap(g, h, 'btnLevelUp')
        settle(g, h)
    close_top(g)
    settle(g, h)


def deck(g, h):
    """The units page: an owned unit outside the deck put into an empty deck slot."""
    h.tap_listed(g, 'tabBlockManage', 1.5)
    s = g.look()
    empty = re.findall(r'  \[(UIItemDeckSlot\d)\] deck: empty', s)
    inDeck = set(re.findall(r'  \[UIItemDeckSlot\d\] deck: (.+?) Lv', s))
    spare = [c for c, n in re.findall(r'  \[(CellInvenBlock\d+)\] (.+?) Lv \d+ ', s) if n not in inDeck]
    if not empty or not spare:
        g.note('(no unit to put into the deck)')
        return
    tap(g, h, spare[0])
    tap(g, h, 'btnUse')
    tap(g, h, empty[0])
    settle(g, h)


def commander(g, h):
    """The commander from the deck page: the card, its note, its two previews, its equipment list
    and a piece of equipment there (the armory chest's), put on."""
    h.tap_listed(g, 'tabBlockManage', 1.5)
    if not tap(g, h, 'UIItemCommanderSlot'):
        return
    tap(g, h, 'btnInfo')
    tap(g, h, 'togglePossession')
    tap(g, h, 'toggleSkill')
    if tap(g, h, 'itemEquipmentBtn'):
        pieces = re.findall(r'  \[(UIItemEquipmentInList\d+)\] equipment: ', g.look())
        if pieces and tap(g, h, pieces[0]):
            if not tap(g, h, 'btnChange'):
                close_top(g)
            settle(g, h)
        if 'popupEquipmentList' in g.look():
            close_top(g)
    close_top(g)
    settle(g, h)


def settings(g, h):
    """The settings' own popups: credits, the notification list, the coupon, the notices and the
    account binding, each opened and closed."""
    for name in ['btnCredit', 'btnNotiDetail', 'btnCoupon', 'btnNotice', 'btnBindAccount']:
        if not h.listed(g.look(), 'btnSetting') and not h.listed(g.look(), name):
            h.tap_listed(g, 'btnSideMenu')
        if not h.listed(g.look(), name):
            tap(g, h, 'btnSetting')
        if tap(g, h, name):
            g.send('look')
            if h.listed(g.look(), 'goCreditsArea'):
                tap(g, h, 'goCreditsArea')
            else:
                close_top(g)
            settle(g, h)
    clear(g, h)


def battlefield(g, h):
    """The stage selection from the town: the stage's reward claimed, the next stage's card and back."""
    h.tap_listed(g, 'tabTown', 1.5)
    if not tap(g, h, 'btnBattle'):
        return
    if tap(g, h, 'btnReward'):
        oks(g, h)
    for name in ['btnNextStage', 'btnPrevStage', 'btnStage']:
        tap(g, h, name)
        oks(g, h)
    close_top(g)
    clear(g, h)


def oks(g, h):
    """Taps the OK of what a tap brought up (a reward, a note) until none is shown."""
    for _ in range(5):
        if not h.listed(g.look(), 'btnOk'):
            return
        tap(g, h, 'btnOk')


def clear(g, h):
    """Closes what is open over the lobby: popups by their close mark, the side menu by its outside."""
    for _ in range(8):
        s = h.follow_guide(g)
        if h.listed(s, 'goTouchArea'):
            tap(g, h, 'goTouchArea')
        elif 'tabs: (covered' in s and re.search(r'close \(X\)$', s, re.M):
            close_top(g)
        elif lobby_free(h, s):
            return
        else:
            settle(g, h)


def named(s, name):
    """The name `tap` takes for a listed widget called `name`: the name itself, or the path `look`
    gives when two share it (the last listed, the popup on top); None when it is not listed."""
    if '  [' + name + ']' in s:
        return name
    paths = re.findall(r'  \[(\S+/' + re.escape(name) + r')\]', s)
    return paths[-1] if paths else None


def tap_named(g, name, wait=1):
    n = named(g.look(), name)
    if not n:
        g.note('(not shown: ' + name + ')')
        return False
    g.send('tap ' + n)
    g.send('wait %g' % wait)
    return True


def close_top(g, wait=1):
    """Taps the close mark (X) of the popup on top, the last one `look` lists; or its Cancel."""
    s = g.look()
    marks = re.findall(r'^  +\[(\S+)\] [^\n]*close \(X\)$', s, re.M) or re.findall(r'^  +\[(\S+)\] Cancel$', s, re.M)
    if not marks:
        g.note('(no close mark shown)')
        return False
    g.send('tap ' + marks[-1])
    g.send('wait %g' % wait)
    return True


def wallet(s):
    m = re.search(r'  profile: .* coin (\d+)  gem (\d+)', s)
    return {'coins': int(m.group(1)), 'gems': int(m.group(2))} if m else {}


def buy_open(g, h):
    """In an open product popup: its chest's contents when it has them, then the purchase when the
    wallet holds its price, and what it grants; else the popup is closed."""
    if named(g.look(), 'btnInfo') and tap_named(g, 'btnInfo'):
        close_top(g)
    s = g.look()
    m = re.search(r'  \[btnPurchase\] .*\((\d+) (coins|gems)\)', s) or re.search(r'  \[btnPurchase\] (Free)', s)
    if m and (m.group(1) == 'Free' or wallet(s).get(m.group(2), 0) >= int(m.group(1))):
        tap_named(g, 'btnPurchase')
        settle(g, h)
    else:
        close_top(g)


def shop(g, h):
    """The shop: a unit's training bought for coins, a chest on sale bought for gems with its
    contents looked at first, the free offers (an ad's gems, a free chest, an armory chest) and the
    gem mine's package."""
    h.tap_listed(g, 'tabShop', 1.5)
    s = g.look()
    if 'Reach level' in s:
        g.note('(the shop is locked)')
        return
    have = wallet(s)
    daily = [c for c, p in re.findall(r'  \[(daily\d)\] .*\((\d+) coins\)', s) if int(p) <= have.get('coins', 0)]
    # (A package priced in cash is granted by its tap alone: the walk leaves it.)
    cells = daily[:1] + re.findall(r'  \[(sale\d)\]', s)[:1]
    cells += re.findall(r'  \[(product\d)\] .*Free today', s)[:3]
    for cell in cells:
        g.note('the shop: ' + cell)
        if tap(g, h, cell):
            buy_open(g, h)
        settle(g, h)
    # The gem mine's package: one of its ads watched.
    for cell in re.findall(r'  \[(special\d)\] Gem Mine Package', g.look())[:1]:
        g.note('the shop: ' + cell)
        if tap(g, h, cell):
            tap(g, h, 'btnAd', 2)
            close_top(g)
        settle(g, h)


def loot(g, h):
    """The loot page: the loot score's note, a wagon's detail and its chest's contents, the wagon sent
    from the detail, hurried home by a watched ad, and its chest opened."""
    h.tap_listed(g, 'tabLoot', 1.5)
    tap(g, h, 'btnLootScoreInfo')
    if not tap(g, h, 'btnLootBoxInfo'):
        return
    if tap(g, h, 'btnLootBoxDesc'):
        close_top(g)
    if not tap(g, h, 'btnLootBoxStart', 2):
        close_top(g)
        return
    for name in ['CellLootBoxSpeedUp', 'CellLootBoxOpen']:
        for _ in range(6):
            if named(g.look(), name):
                break
            g.send('wait 1')
        tap_named(g, name, 2)
        settle(g, h)


def build(g, h, building):
    """Opens a building's menu and builds it (for coins the wallet holds, or a watched ad), hurries
    it by ads and completes it: its level-up popup; then closes the menu."""
    if not tap(g, h, building):
        return
    for _ in range(8):
        s = g.look()
        m = re.search(r'  \[btnUpgrade\] (.*)', s)
        if not m:
            break
        price = re.search(r'Build \((\d+) coins\)', m.group(1))
        if not (re.search(r'watch an ad|Watch ad|Complete', m.group(1)) or
                (price and wallet(s).get('coins', 0) >= int(price.group(1)))):
            break
        tap(g, h, 'btnUpgrade', 2)
    settle(g, h)
    if h.listed(g.look(), 'btnTownEmpty'):
        tap(g, h, 'btnTownEmpty')


def town(g, h):
    """The town: the castle's menu and its description's keywords; the inn built for a watched ad
    and the tax office for coins, each hurried and completed, with its level-up popup; the
    townsfolk's reward the tax office brings."""
    h.tap_listed(g, 'tabTown', 1.5)
    if tap(g, h, 'hudCastle'):
        tap(g, h, 'btnDescription')
        tap(g, h, 'btnTownEmpty')
    build(g, h, 'hudInn')
    build(g, h, 'hudTaxOffice')
    if h.listed(g.look(), 'btnCitizenReward'):
        tap(g, h, 'btnCitizenReward')
        settle(g, h)


def side_menu(g, h, name):
    """Opens the side menu when `name` is not shown, then taps `name`."""
    if not h.listed(g.look(), name):
        h.tap_listed(g, 'btnSideMenu')
    return tap(g, h, name)


def book(g, h):
    """The book: the artifact page, an entry found and one not found yet, a found entry's reward
    claimed, the keywords; then the equipment, keyword and tip pages."""
    if not side_menu(g, h, 'btnEncyclopedia'):
        return
    h.follow_guide(g)
    if tap(g, h, 'btnArtifact'):
        h.follow_guide(g)
        s = g.look()
        found = re.findall(r'  \[(UIItemEncyclopArtifactBtn\d+)\] book: (?!not found)', s)
        hidden = re.findall(r'  \[(UIItemEncyclopArtifactBtn\d+)\] book: not found yet', s)
        for entry in hidden[:1] + found[:1]:
            tap(g, h, entry)
        if h.listed(g.look(), 'btnClaim'):
            tap(g, h, 'btnClaim')
            settle(g, h)
        tap(g, h, 'btnKeyword')
        tap(g, h, 'btnBack')
    for page in ['btnEquipment', 'btnKeyword', 'btnTip']:
        if tap(g, h, page):
            h.follow_guide(g)
            tap(g, h, 'btnBack')
    close_top(g)


def sign_in(g, h):
    """The sign-in calendar: today's reward taken, then closed."""
    if not side_menu(g, h, 'btnSignIn'):
        return
    if tap(g, h, 'btnSignInGet'):
        settle(g, h)
    if named(g.look(), 'btnSignInClose'):
        tap_named(g, 'btnSignInClose')
    settle(g, h)


def profile(g, h):
    """The profile from the top bar's player level, and its level rewards."""
    if not tap(g, h, 'playerLevel'):
        return
    if tap(g, h, 'btnLevelTrack'):
        g.send('look')
        close_top(g)
    close_top(g)
    settle(g, h)


def walk(g, h):
    """Every lobby popup the week has not opened yet, each closed again."""
    for step in [clear, level_up_unit, deck, shop, commander, loot, town, battlefield, book, sign_in, settings, profile,
                 clear]:
        g.note('the lobby: ' + step.__name__.replace('_', ' '))
        step(g, h)
