/*
 * Builds the fixed list of invented program names and descriptions that the screenshot tool writes
 * into its temporary store and searches in. The entries sit in a local table of UTF-16 literals,
 * one name and one description per row, and are copied into QString pairs on each call, so every
 * caller gets its own vector with the same contents. The names run in byte order, from Aquarelle
 * to Zephyr, which is the store order the header promises. Kestrel Web Browser is the only name
 * starting with the typed prefix, so the first match the tool looks up is the one the main window
 * selects.
 */
#include "samplecatalogue.h"

namespace morvantic::screenshots {

std::vector<std::pair<QString, QString>> sampleCatalogue()
{
    // Invented programs and invented secrets: the pictures show how the
    // catalogue reads, and give nothing away about any real program.
    const char16_t* const entries[][2] = {
        {u"Aquarelle Paint 3",
         u"Open Help > About, hold Ctrl+Shift and click the palette picture five times.\n\nThe "
         u"about box turns into a small watercolour canvas. Every brush stroke leaves the name of "
         u"someone from the team that made the program, painted in the colour they picked for "
         u"it.\n\nEscape closes the canvas and gives the usual palette back."},
        {u"Bytewise Calculator",
         u"Switch to the scientific view and divide 1337 by zero.\n\nInstead of an error the "
         u"display scrolls \"nice try\" in seven-segment letters. Press 3, 1, 4, 1, 5 afterwards "
         u"and the keys play a short tune."},
        {u"Cobalt Mail 2.1", u"Write a new message to cobalt@localhost with the subject \"who made "
                             u"this\".\n\nSending it sends nothing: the outbox shows a scrolling "
                             u"list of the developers and their favourite snacks."},
        {u"Driftwood Spreadsheet",
         u"Type =DRIFT() into cell A1 of an empty sheet and press Enter.\n\nThe grid slowly tilts, "
         u"the cells float away like driftwood and a small boat sails across the column headers. "
         u"Any key brings the sheet back."},
        {u"Ember Media Player",
         u"Drop a file named ember.ember onto the playlist (it may be empty).\n\nThe visualiser "
         u"becomes a campfire that crackles in time with the music. Right-click the fire to put "
         u"another log on."},
        {u"Fernleaf Notes",
         u"Create a note titled \"unfurl\" and leave it empty.\n\nAfter ten seconds a fern grows "
         u"from the bottom of the window, one frond for each note you keep."},
        {u"Granite Disk Defrag",
         u"Start a defragmentation and type GRANITE while the block map is drawn.\n\nThe coloured "
         u"blocks turn into a falling-block game. Every cleared line is counted as defragmented."},
        {u"Harbor FTP Client",
         u"Connect to the host \"lighthouse\" with the user name \"keeper\".\n\nThe transfer "
         u"window shows a harbour at night; every finished file is a ship that sails out past the "
         u"lighthouse."},
        {u"Inkwell Writer 97",
         u"Open a blank document, type \"blot\" and press Ctrl+Alt+I.\n\nInk spills from the "
         u"cursor and spells out the credits, then dries up and leaves the page white again."},
        {u"Juniper Chess", u"Start a game against the computer and move both knights out and back "
                           u"again four times.\n\nThe computer resigns with the message \"I have "
                           u"seen this before\" and the pieces dance."},
        {u"Kestrel Web Browser",
         u"Type about:kestrel into the address bar and press Enter.\n\nA kestrel hovers over the "
         u"page and dives at the mouse pointer whenever it stops moving. Each catch puts a feather "
         u"on the tab bar; ten feathers unlock a hidden night theme.\n\nThe bird leaves when the "
         u"tab is closed."},
        {u"Lumen Photo Studio",
         u"Open any picture, choose Filters > Adjust > Levels and drag all three sliders to the "
         u"middle.\n\nThe picture becomes a slide show of the team's holiday photos."},
        {u"Meridian World Atlas",
         u"Search for the place \"Null Island\".\n\nThe map flies to 0\u00b0 N 0\u00b0 E, where a "
         u"tiny island with a palm tree and a lighthouse appears. Click the lighthouse for the "
         u"list of map makers."},
        {u"Nimbus Weather Desk",
         u"Set the location to \"Cloud Nine\".\n\nThe forecast shows nothing but rainbows for the "
         u"week, and the temperature is given in smiles."},
        {u"Orchid Solitaire", u"Hold Shift while dealing a new game.\n\nThe cards are dealt face "
                              u"up and bloom into orchids when they reach the foundations."},
        {u"Pebble Archiver", u"Pack an empty folder named \"pebble\" with the highest "
                             u"compression.\n\nThe progress bar turns into a stone skipping across "
                             u"a pond; the archive it makes holds a poem about rivers."},
        {u"Quartz Alarm Clock", u"Set an alarm for 12:34:56.\n\nWhen it rings, the clock face runs "
                                u"backwards for a minute while a cuckoo counts down in Russian."},
        {u"Saffron Recipe Box",
         u"Search the recipes for \"secret sauce\".\n\nA recipe that is not in the box appears, "
         u"with the developers as ingredients and the instruction: stir until the release."},
        {u"Tundra Pinball",
         u"On the title screen press Up, Up, Down, Down, then the left flipper twice.\n\nThe table "
         u"freezes over and a polar bear replaces the ball for one game."},
        {u"Velvet Jukebox",
         u"Add the same song to the queue seven times in a row.\n\nThe jukebox lights dim and a "
         u"velvet curtain opens onto a hidden stage with the band that made the program."},
        {u"Willow Tax Planner",
         u"Enter an income of exactly 0.01.\n\nThe planner offers its condolences and a willow "
         u"tree sways in the background of every page."},
        {u"Zephyr Flight Sim",
         u"Fly under all three bridges of the harbour map without touching the water.\n\nA paper "
         u"aeroplane joins you as wingman and leads the way to a hidden runway on a cloud."},
    };
    // Filled in table order with no sorting, so whatever order the rows are written in is the
    // order the store receives them when the tool appends them one by one; a row added out of
    // alphabetical place would break the promised store order.
    std::vector<std::pair<QString, QString>> catalogue;
    // Each row is an array of two pointers, so the structured binding names them directly;
    // fromUtf16 is given no length and reads each literal up to its terminating null, so a literal
    // must not hold an embedded null or it would be cut short there.
    for (const auto& [name, description] : entries)
        catalogue.emplace_back(QString::fromUtf16(name), QString::fromUtf16(description));
    // Returned by value; the caller owns the vector and may loop over it more than once, as the
    // tool does when it fills the store and again when it looks up the typed prefix.
    return catalogue;
}

} // namespace morvantic::screenshots
