<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>OrvaneCompanion</name>
    <message>
        <source>About Orvane Companion</source>
        <translation>Über Orvane Companion</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Makes Dock folders of applications, folders and files for Orvane.</source>
        <translation>Erstellt Dock-Ordner aus Programmen, Ordnern und Dateien für Orvane.</translation>
    </message>
    <message>
        <source>Copyright 2026 the Orvane Companion developers.</source>
        <translation>Copyright 2026 die Entwickler von Orvane Companion.</translation>
    </message>
    <message>
        <source>Released under the MIT License.</source>
        <translation>Veröffentlicht unter der MIT-Lizenz.</translation>
    </message>
    <message>
        <source>Made with:</source>
        <translation>Erstellt mit:</translation>
    </message>
    <message>
        <source>Uses this Qt platform plugin (xcb, wayland, offscreen).</source>
        <translation>Verwendet dieses Qt-Plattform-Plugin (xcb, wayland, offscreen).</translation>
    </message>
    <message>
        <source>Looks for platform plugins in this folder.</source>
        <translation>Sucht Plattform-Plugins in diesem Ordner.</translation>
    </message>
    <message>
        <source>Uses this Qt platform theme.</source>
        <translation>Verwendet dieses Qt-Plattformthema.</translation>
    </message>
    <message>
        <source>Loads this Qt generic plugin.</source>
        <translation>Lädt dieses allgemeine Qt-Plugin.</translation>
    </message>
    <message>
        <source>Places the main window at this geometry (WIDTHxHEIGHT+X+Y).</source>
        <translation>Legt Größe und Lage des Hauptfensters fest (BREITExHÖHE+X+Y).</translation>
    </message>
    <message>
        <source>Places the main window at this geometry (X11).</source>
        <translation>Legt Größe und Lage des Hauptfensters fest (X11).</translation>
    </message>
    <message>
        <source>Titles the main window so.</source>
        <translation>Gibt dem Hauptfenster diesen Titel.</translation>
    </message>
    <message>
        <source>Titles the main window so (X11).</source>
        <translation>Gibt dem Hauptfenster diesen Titel (X11).</translation>
    </message>
    <message>
        <source>Gives the main window this icon.</source>
        <translation>Gibt dem Hauptfenster dieses Symbol.</translation>
    </message>
    <message>
        <source>Gives the main window this icon (X11).</source>
        <translation>Gibt dem Hauptfenster dieses Symbol (X11).</translation>
    </message>
    <message>
        <source>Connects to this X display.</source>
        <translation>Verbindet sich mit diesem X-Display.</translation>
    </message>
    <message>
        <source>Uses this X resource name.</source>
        <translation>Verwendet diesen X-Ressourcennamen.</translation>
    </message>
    <message>
        <source>Uses this X visual.</source>
        <translation>Verwendet dieses X-Visual.</translation>
    </message>
    <message>
        <source>Restores this session.</source>
        <translation>Stellt diese Sitzung wieder her.</translation>
    </message>
    <message>
        <source>Uses this widget style.</source>
        <translation>Verwendet diesen Widget-Stil.</translation>
    </message>
    <message>
        <source>Applies this style sheet.</source>
        <translation>Wendet dieses Stylesheet an.</translation>
    </message>
    <message>
        <source>Starts the QML debugger.</source>
        <translation>Startet den QML-Debugger.</translation>
    </message>
    <message>
        <source>Lays the window out from right to left.</source>
        <translation>Ordnet das Fenster von rechts nach links an.</translation>
    </message>
    <message>
        <source>Prints the number of widgets left at the end.</source>
        <translation>Gibt am Ende die Zahl der übrigen Widgets aus.</translation>
    </message>
    <message>
        <source>Never grabs the mouse or keyboard (X11).</source>
        <translation>Fängt Maus und Tastatur nie ab (X11).</translation>
    </message>
    <message>
        <source>Grabs the mouse and keyboard even under a debugger (X11).</source>
        <translation>Fängt Maus und Tastatur auch unter einem Debugger ab (X11).</translation>
    </message>
    <message>
        <source>Loads the testability plugin.</source>
        <translation>Lädt das Testability-Plugin.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ liefert weitere Informationen.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>Orvane Companion is already running, but it does not answer.</source>
        <translation>Orvane Companion läuft bereits, antwortet aber nicht.</translation>
    </message>
    <message>
        <source>Orvane Companion cannot tell whether it is already running; starting anyway.</source>
        <translation>Orvane Companion kann nicht feststellen, ob es bereits läuft, und startet trotzdem.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>New Dock Folder</source>
        <translation>Neuer Dock-Ordner</translation>
    </message>
    <message>
        <source>Quit Orvane Companion</source>
        <translation>Orvane Companion beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>Orvane was not found at %1. Install Orvane first.</source>
        <translation>Orvane wurde unter %1 nicht gefunden. Installieren Sie zuerst Orvane.</translation>
    </message>
    <message>
        <source>Could not read Info.plist at %1.</source>
        <translation>Die Info.plist unter %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Orvane Companion requires a signed Orvane app. %1</source>
        <translation>Orvane Companion benötigt eine signierte Orvane-App. %1</translation>
    </message>
    <message>
        <source>Ad-hoc signing failed: %1</source>
        <translation>Ad-hoc-Signieren fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Is a symbolic link</source>
        <translation>Ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>The application at %1 cannot be copied because its symbolic link %2 leads round in a loop.</source>
        <translation>Das Programm unter %1 kann nicht kopiert werden, weil sein symbolischer Link %2 im Kreis führt.</translation>
    </message>
    <message>
        <source>The application at %1 cannot be copied because its symbolic link %2 leads outside the application.</source>
        <translation>Das Programm unter %1 kann nicht kopiert werden, weil sein symbolischer Link %2 aus dem Programm hinausführt.</translation>
    </message>
    <message>
        <source>The Orvane app has an unexpected bundle identifier.</source>
        <translation>Die Orvane-App hat eine unerwartete Bundle-ID.</translation>
    </message>
    <message>
        <source>The Orvane app is not signed by the expected developer team.</source>
        <translation>Die Orvane-App ist nicht vom erwarteten Entwicklerteam signiert.</translation>
    </message>
    <message>
        <source>The Orvane app has an unexpected signing identifier.</source>
        <translation>Die Orvane-App hat eine unerwartete Signatur-ID.</translation>
    </message>
    <message>
        <source>Dock Folder</source>
        <translation>Dock-Ordner</translation>
    </message>
    <message>
        <source>The data is not a property list</source>
        <translation>Die Daten sind keine Eigenschaftsliste</translation>
    </message>
    <message>
        <source>The temporary directory is not available.</source>
        <translation>Der Ordner für temporäre Dateien ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>The application at %1 cannot be opened because its Info.plist names no executable.</source>
        <translation>Das Programm unter %1 kann nicht geöffnet werden, weil seine Info.plist keine ausführbare Datei nennt.</translation>
    </message>
    <message>
        <source>Dock Folder %1</source>
        <translation>Dock-Ordner %1</translation>
    </message>
    <message>
        <source>The application %1 cannot be opened because its desktop entry is missing or unreadable.</source>
        <translation>Das Programm %1 kann nicht geöffnet werden, weil sein Desktop-Eintrag fehlt oder nicht lesbar ist.</translation>
    </message>
    <message>
        <source>The application %1 could not be started: %2</source>
        <translation>Das Programm %1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Not a file, directory or link</source>
        <translation>Weder Datei noch Ordner noch Link</translation>
    </message>
    <message>
        <source>The application at %1 cannot be opened because it has no readable Info.plist.</source>
        <translation>Das Programm unter %1 kann nicht geöffnet werden, weil es keine lesbare Info.plist hat.</translation>
    </message>
    <message>
        <source>The application at %1 cannot be opened because its executable %2 is missing or not executable.</source>
        <translation>Das Programm unter %1 kann nicht geöffnet werden, weil seine ausführbare Datei %2 fehlt oder nicht ausführbar ist.</translation>
    </message>
    <message>
        <source>The application at %1 could not be started: %2</source>
        <translation>Das Programm unter %1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Not pinned: no dock found. It is in the applications menu.</source>
        <translation>Nicht angeheftet: Es wurde kein Dock gefunden. Sie finden es im Anwendungsmenü.</translation>
    </message>
    <message>
        <source>Orvane Companion could not read the library file, so it kept the file as “%1” before saving your folders in its place.</source>
        <translation>Orvane Companion konnte die Bibliotheksdatei nicht lesen und hat sie deshalb als „%1“ aufbewahrt, bevor Ihre Ordner an ihrer Stelle gesichert wurden.</translation>
    </message>
    <message>
        <source>The library folder “%1” could not be created, so your change is not saved. %2</source>
        <translation>Der Bibliotheksordner „%1“ konnte nicht angelegt werden, daher ist Ihre Änderung nicht gesichert. %2</translation>
    </message>
    <message>
        <source>The library file “%1” could not be written, so your change is not saved. %2</source>
        <translation>Die Bibliotheksdatei „%1“ konnte nicht geschrieben werden, daher ist Ihre Änderung nicht gesichert. %2</translation>
    </message>
    <message>
        <source>The file as it was is kept as “%1”.</source>
        <translation>Die bisherige Datei ist als „%1“ aufbewahrt.</translation>
    </message>
    <message>
        <source>The library file “%1” could not be read, and it could not be kept aside either, so it was not replaced and your change is not saved. %2</source>
        <translation>Die Bibliotheksdatei „%1“ konnte weder gelesen noch beiseitegelegt werden. Sie wurde daher nicht ersetzt und Ihre Änderung ist nicht gesichert. %2</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Petrol</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>Braun</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Ozean</translation>
    </message>
    <message>
        <source>Sage</source>
        <translation>Salbei</translation>
    </message>
    <message>
        <source>Gold</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Chestnut</source>
        <translation>Kastanie</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>Schiefer</translation>
    </message>
    <message>
        <source>Accent Color</source>
        <translation>Akzentfarbe</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>Keine Farbe</translation>
    </message>
    <message>
        <source>Custom Color…</source>
        <translation>Eigene Farbe …</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>2 × 2</source>
        <translation>2 × 2</translation>
    </message>
    <message>
        <source>3 × 3</source>
        <translation>3 × 3</translation>
    </message>
    <message>
        <source>4 × 4</source>
        <translation>4 × 4</translation>
    </message>
    <message>
        <source>Icon Grid</source>
        <translation>Symbolraster</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Stern</translation>
    </message>
    <message>
        <source>Briefcase</source>
        <translation>Aktentasche</translation>
    </message>
    <message>
        <source>House</source>
        <translation>Haus</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Herz</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>Buch</translation>
    </message>
    <message>
        <source>Game Controller</source>
        <translation>Gamecontroller</translation>
    </message>
    <message>
        <source>Music Note</source>
        <translation>Musiknote</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Cart</source>
        <translation>Einkaufswagen</translation>
    </message>
    <message>
        <source>Airplane</source>
        <translation>Flugzeug</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>Globe</source>
        <translation>Globus</translation>
    </message>
    <message>
        <source>Gear</source>
        <translation>Zahnrad</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Wolke</translation>
    </message>
    <message>
        <source>Icon Symbol</source>
        <translation>Ordnersymbol</translation>
    </message>
    <message>
        <source>No Symbol</source>
        <translation>Kein Symbol</translation>
    </message>
    <message>
        <source>No symbol (show app grid)</source>
        <translation>Kein Symbol (App-Raster zeigen)</translation>
    </message>
    <message>
        <source>Custom Image</source>
        <translation>Eigenes Bild</translation>
    </message>
    <message>
        <source>Load custom image…</source>
        <translation>Eigenes Bild laden …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Choose Apps</source>
        <translation>Apps auswählen</translation>
    </message>
    <message>
        <source>Loading apps…</source>
        <translation>Apps werden geladen …</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>Verfügbare Apps</translation>
    </message>
    <message>
        <source>No applications were found.</source>
        <translation>Es wurden keine Programme gefunden.</translation>
    </message>
    <message>
        <source>No applications were found in:
%1</source>
        <translation>In diesen Ordnern wurden keine Programme gefunden:
%1</translation>
    </message>
    <message>
        <source>No Apps Found</source>
        <translation>Keine Apps gefunden</translation>
    </message>
    <message numerus="yes">
        <source>Add %Ln</source>
        <translation>
            <numerusform>%Ln hinzufügen</numerusform>
            <numerusform>%Ln hinzufügen</numerusform>
        </translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>Ordnername</translation>
    </message>
    <message>
        <source>App Store Folder</source>
        <translation>App-Store-Ordner</translation>
    </message>
    <message>
        <source>Add Apps</source>
        <translation>Apps hinzufügen</translation>
    </message>
    <message>
        <source>Number of items</source>
        <translation>Anzahl der Objekte</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Im Finder anzeigen</translation>
    </message>
    <message>
        <source>Remove Folder</source>
        <translation>Ordner entfernen</translation>
    </message>
    <message>
        <source>Folder Actions</source>
        <translation>Ordneraktionen</translation>
    </message>
    <message>
        <source>Update Dock</source>
        <translation>Dock aktualisieren</translation>
    </message>
    <message>
        <source>Show in Dock</source>
        <translation>Im Dock anzeigen</translation>
    </message>
    <message>
        <source>The Dock icon will also be removed.</source>
        <translation>Das Dock-Symbol wird ebenfalls entfernt.</translation>
    </message>
    <message>
        <source>Choose Icon Image</source>
        <translation>Bild für das Symbol auswählen</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Click &quot;Add Apps&quot; or drag apps here.</source>
        <translation>Klicken Sie auf „Apps hinzufügen“ oder ziehen Sie Apps hierher.</translation>
    </message>
    <message>
        <source>Release to Add</source>
        <translation>Zum Hinzufügen loslassen</translation>
    </message>
    <message>
        <source>No items yet</source>
        <translation>Noch keine Objekte</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Read-only. Manage this folder in Orvane directly.</source>
        <translation>Schreibgeschützt. Verwalten Sie diesen Ordner direkt in Orvane.</translation>
    </message>
    <message>
        <source>In Dock</source>
        <translation>Im Dock</translation>
    </message>
    <message>
        <source>Running as its own Dock app.</source>
        <translation>Läuft als eigene Dock-App.</translation>
    </message>
    <message>
        <source>Not in Dock</source>
        <translation>Nicht im Dock</translation>
    </message>
    <message>
        <source>Click &quot;Show in Dock&quot; to install.</source>
        <translation>Klicken Sie zum Installieren auf „Im Dock anzeigen“.</translation>
    </message>
    <message>
        <source>Check the spelling or try a new search.</source>
        <translation>Prüfen Sie die Schreibweise oder versuchen Sie eine neue Suche.</translation>
    </message>
    <message>
        <source>No Results for “%1”</source>
        <translation>Keine Ergebnisse für „%1“</translation>
    </message>
    <message>
        <source>Drop to add</source>
        <translation>Zum Hinzufügen ablegen</translation>
    </message>
    <message>
        <source>Belongs to the App Store app</source>
        <translation>Gehört zur App-Store-App</translation>
    </message>
    <message>
        <source>Ready in Dock</source>
        <translation>Bereit im Dock</translation>
    </message>
    <message>
        <source>Not added yet</source>
        <translation>Noch nicht hinzugefügt</translation>
    </message>
    <message>
        <source>Choose a folder from the sidebar or create one with ⌘N.</source>
        <translation>Wählen Sie einen Ordner in der Seitenleiste aus oder erstellen Sie einen mit ⌘N.</translation>
    </message>
    <message>
        <source>Select a Folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Dock Folders</source>
        <translation>Dock-Ordner</translation>
    </message>
    <message>
        <source>Add All to Dock</source>
        <translation>Alle zum Dock hinzufügen</translation>
    </message>
    <message>
        <source>Reset Companion…</source>
        <translation>Companion zurücksetzen …</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Reset Companion?</source>
        <translation>Companion zurücksetzen?</translation>
    </message>
    <message>
        <source>This removes all Companion folders, their Dock icons, and Companion data. The free Orvane folder is unaffected. This cannot be undone.</source>
        <translation>Dadurch werden alle Companion-Ordner, ihre Dock-Symbole und die Daten von Companion entfernt. Der Ordner des kostenlosen Orvane bleibt erhalten. Dies kann nicht widerrufen werden.</translation>
    </message>
    <message>
        <source>Reset Everything</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Orvane Companion</source>
        <translation>Orvane Companion</translation>
    </message>
    <message>
        <source>Companion Error</source>
        <translation>Companion-Fehler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Managed by App Store Orvane</source>
        <translation>Verwaltet von Orvane aus dem App Store</translation>
    </message>
    <message>
        <source>This folder is owned by the App Store version and cannot be edited here.</source>
        <translation>Dieser Ordner gehört der App-Store-Version und kann hier nicht bearbeitet werden.</translation>
    </message>
    <message>
        <source>Dock Name</source>
        <translation>Name im Dock</translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Open Orvane</source>
        <translation>Orvane öffnen</translation>
    </message>
    <message>
        <source>Orvane not found</source>
        <translation>Orvane nicht gefunden</translation>
    </message>
    <message>
        <source>Install Orvane first. Companion needs it to generate and launch Dock folders.</source>
        <translation>Installieren Sie zuerst Orvane. Companion benötigt es, um Dock-Ordner zu erzeugen und zu starten.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Download the latest version to get new features and bug fixes.</source>
        <translation>Laden Sie die neueste Version mit neuen Funktionen und Fehlerkorrekturen.</translation>
    </message>
    <message>
        <source>Dismiss Update</source>
        <translation>Update ausblenden</translation>
    </message>
    <message>
        <source>Orvane Companion %1 available</source>
        <translation>Orvane Companion %1 ist verfügbar</translation>
    </message>
    <message>
        <source>%1 (build %2)</source>
        <translation>%1 (Build %2)</translation>
    </message>
    <message>
        <source>Dock folder libraries</source>
        <translation>Dock-Ordner-Bibliotheken</translation>
    </message>
    <message>
        <source>Export Folders</source>
        <translation>Ordner exportieren</translation>
    </message>
    <message>
        <source>Import Folders</source>
        <translation>Ordner importieren</translation>
    </message>
    <message>
        <source>Export Folders…</source>
        <translation>Ordner exportieren …</translation>
    </message>
    <message>
        <source>Import Folders…</source>
        <translation>Ordner importieren …</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>The Dock app of “%1” could not be updated: %2</source>
        <translation>Die Dock-App von „%1“ konnte nicht aktualisiert werden: %2</translation>
    </message>
    <message>
        <source>“%1” is the library file itself. Choose another file to export the folders to.</source>
        <translation>„%1“ ist die Bibliotheksdatei selbst. Wählen Sie eine andere Datei, in die die Ordner exportiert werden sollen.</translation>
    </message>
    <message>
        <source>The folders could not be exported to “%1”. %2</source>
        <translation>Die Ordner konnten nicht nach „%1“ exportiert werden. %2</translation>
    </message>
    <message>
        <source>“%1” could not be imported, so nothing was added. %2</source>
        <translation>„%1“ konnte nicht importiert werden, daher wurde nichts hinzugefügt. %2</translation>
    </message>
    <message>
        <source>“%1” could not be imported, so nothing was added. It is not a library of Dock folders.</source>
        <translation>„%1“ konnte nicht importiert werden, daher wurde nichts hinzugefügt. Die Datei ist keine Bibliothek von Dock-Ordnern.</translation>
    </message>
    <message>
        <source>“%1” holds no Dock folders to import.</source>
        <translation>„%1“ enthält keine Dock-Ordner, die importiert werden können.</translation>
    </message>
    <message>
        <source>The library file “%1” could not be copied, so nothing was reset. %2</source>
        <translation>Die Bibliotheksdatei „%1“ konnte nicht kopiert werden, daher wurde nichts zurückgesetzt. %2</translation>
    </message>
    <message>
        <source>Working…</source>
        <translation>Wird ausgeführt …</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>In Dateien anzeigen</translation>
    </message>
    <message numerus="yes">
        <source>Before that, a dated copy of the library file is kept in “%1”, where the newest %Ln copies stay.</source>
        <translation>
            <numerusform>Vorher wird eine datierte Kopie der Bibliotheksdatei in „%1“ aufbewahrt; dort bleibt jeweils %Ln Kopie erhalten, die neueste.</numerusform>
            <numerusform>Vorher wird eine datierte Kopie der Bibliotheksdatei in „%1“ aufbewahrt; dort bleiben die neuesten %Ln Kopien erhalten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Move Folder</source>
        <translation>Ordner verschieben</translation>
    </message>
    <message>
        <source>Edit Folder</source>
        <translation>Ordner bearbeiten</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Change Color</source>
        <translation>Farbe ändern</translation>
    </message>
    <message>
        <source>Change Symbol</source>
        <translation>Symbol ändern</translation>
    </message>
    <message>
        <source>Change Image</source>
        <translation>Bild ändern</translation>
    </message>
    <message>
        <source>Change Columns</source>
        <translation>Spalten ändern</translation>
    </message>
    <message>
        <source>Add Items</source>
        <translation>Objekte hinzufügen</translation>
    </message>
    <message>
        <source>Remove Item</source>
        <translation>Objekt entfernen</translation>
    </message>
    <message>
        <source>Move Item</source>
        <translation>Objekt verschieben</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Widerrufen: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
</context>
</TS>
